#include "anvil/names.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/error.h"
#include "platform/utf16.h"

namespace kestrin::anvil {

namespace {

struct CharacterRange {
    char32_t first;
    char32_t last;
};

constexpr CharacterRange ControlCharacters[] = {
    {0x0001, 0x001F},  // C0
    {0x007F, 0x009F},  // DEL and C1
    {0x200E, 0x200F},  // left-to-right and right-to-left marks
    {0x202A, 0x202E},  // embeddings and overrides
    {0x2066, 0x2069},  // isolates
};

constexpr bool IsInvalidNameChar(char32_t c) {
    return c < 0x80 &&
           std::find(InvalidNameChars.begin(), InvalidNameChars.end(), static_cast<char>(c)) != InvalidNameChars.end();
}

constexpr bool IsInControlRanges(char32_t c) {
    return std::any_of(std::begin(ControlCharacters), std::end(ControlCharacters),
                       [c](const CharacterRange& range) { return c >= range.first && c <= range.last; });
}

constexpr bool IsReplaced(char32_t c) { return IsInControlRanges(c) || IsInvalidNameChar(c); }

// Names are mostly ASCII: each such character costs one look in this table, made from the lists
// above, instead of a decoding.
constexpr auto ReplacedAscii = [] {
    std::array<bool, 0x80> replaced{};
    for (char32_t c = 0; c < 0x80; ++c) replaced[c] = IsReplaced(c);
    return replaced;
}();

}  // namespace

std::optional<std::string> DecodeName(const bytes<128>& field) {
    const auto end = std::find(field.begin(), field.end(), uint8_t{0});
    std::string name(field.begin(), end);
    if (!platform::IsValidUtf8(name)) return std::nullopt;
    return name;
}

bool IsControlCharacter(char32_t c) { return IsInControlRanges(c); }

namespace {

// The text with each character that `replaced` picks out, and each piece that is not UTF-8,
// replaced by one "_".
template <typename Replaced>
std::string Replacing(std::string_view text, const std::array<bool, 0x80>& replacedAscii, Replaced replaced) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size();) {
        const auto byte = static_cast<unsigned char>(text[index]);
        if (byte < 0x80) {
            result.push_back(replacedAscii[byte] ? '_' : text[index]);
            ++index;
            continue;
        }
        const std::size_t start = index;
        const auto c = platform::DecodeCharacter(text, index);
        if (c && !replaced(*c))
            result.append(text.substr(start, index - start));
        else
            result.push_back('_');
    }
    return result;
}

constexpr auto ControlAscii = [] {
    std::array<bool, 0x80> replaced{};
    for (char32_t c = 0; c < 0x80; ++c) replaced[c] = IsInControlRanges(c);
    return replaced;
}();

}  // namespace

std::string SanitizeName(std::string_view name) { return Replacing(name, ReplacedAscii, IsReplaced); }

std::string ShowablePath(std::string_view path) { return Replacing(path, ControlAscii, IsInControlRanges); }

}  // namespace kestrin::anvil
