#include "anvil/names.h"

#include <algorithm>
#include <cstdint>

#include "platform/error.h"
#include "platform/utf16.h"

namespace kestrin::anvil {

std::string DecodeName(const bytes<128>& field) {
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    std::string name(field.begin(), end);
    if (!platform::IsValidUtf8(name)) throw Error("An entry name in the archive is not valid UTF-8.");
    return name;
}

std::string SanitizeName(std::string name) {
    for (char& c : name)
        if (IsControlChar(c) || std::find(InvalidNameChars.begin(), InvalidNameChars.end(), c) != InvalidNameChars.end())
            c = '_';
    return name;
}

}  // namespace kestrin::anvil
