#include "anvil/names.h"

#include <algorithm>
#include <cstdint>

#include "platform/error.h"

namespace kestrin::anvil {

namespace {

// Length of the well-formed UTF-8 sequence at `text[at]`, 0 when it is malformed: no overlong
// forms, no surrogates, nothing above U+10FFFF.
std::size_t SequenceLength(const uint8_t* text, std::size_t at, std::size_t size) {
    const uint8_t lead = text[at];
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (size - at < length) return 0;
    if (text[at + 1] < low || text[at + 1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (text[at + i] < 0x80 || text[at + i] > 0xBF) return 0;
    return length;
}

}  // namespace

std::string DecodeName(const bytes<128>& field) {
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    const auto size = static_cast<std::size_t>(end - field.begin());
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = SequenceLength(field.data(), at, size);
        if (length == 0) throw Error("An entry name in the archive is not valid UTF-8.");
        at += length;
    }
    return std::string(field.begin(), end);
}

std::string SanitizeName(std::string name) {
    for (char& c : name)
        if (IsControlChar(c) || std::find(InvalidNameChars.begin(), InvalidNameChars.end(), c) != InvalidNameChars.end())
            c = '_';
    return name;
}

}  // namespace kestrin::anvil
