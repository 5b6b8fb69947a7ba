/*
 * Writes a Choice as its option, archive path and output folder, each ended by a zero byte, and
 * reads such bytes back in that same order.
 */
#include "dialog/fltk/choice.h"

#include <array>

namespace kestrin::dialog::fltk {

std::string EncodeChoice(const Choice& choice) {
    std::string bytes;
    for (const std::string* value : {&choice.option, &choice.archivePath, &choice.outputFolder})
        bytes.append(*value).push_back('\0');
    return bytes;
}

std::optional<Choice> DecodeChoice(std::string_view bytes) {
    std::array<std::string, 3> values;
    for (auto& value : values) {
        const std::size_t end = bytes.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        value = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
    }
    // Bytes after the third zero byte, such as a fourth value, make the whole message no choice.
    if (!bytes.empty()) return std::nullopt;
    return Choice{values[0], values[1], values[2]};
}

}  // namespace kestrin::dialog::fltk
