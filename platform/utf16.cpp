/*
 * Converts between UTF-8 and UTF-16 through char32_t code points, one character at a time, putting
 * U+FFFD in place of each ill-formed piece. DecodeUtf8 checks the lead byte through DecodeLead,
 * which also narrows the first continuation's range, then folds in six bits per continuation;
 * validation and single-character decoding share it, so all agree on what is ill-formed.
 */
#include "platform/utf16.h"

namespace kestrin::platform {

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// What a lead byte announces: how many continuation bytes follow, and the range the first of
// them must lie in. The narrowed ranges exclude overlong forms (E0, F0), surrogates (ED) and
// values past U+10FFFF (F4) at the earliest byte that betrays them.
struct Lead {
    int continuations;
    unsigned char low;
    unsigned char high;
    char32_t bits;
};

bool DecodeLead(unsigned char byte, Lead& lead) {
    // 80–BF, C0, C1 and F5–FF start no valid sequence and fall through to false.
    if (byte >= 0xC2 && byte <= 0xDF)
        lead = {1, 0x80, 0xBF, byte & 0x1Fu};
    else if (byte == 0xE0)
        lead = {2, 0xA0, 0xBF, 0};
    else if (byte == 0xED)
        lead = {2, 0x80, 0x9F, 0xD};
    else if (byte >= 0xE1 && byte <= 0xEF)
        lead = {2, 0x80, 0xBF, byte & 0x0Fu};
    else if (byte == 0xF0)
        lead = {3, 0x90, 0xBF, 0};
    else if (byte >= 0xF1 && byte <= 0xF3)
        lead = {3, 0x80, 0xBF, byte & 0x07u};
    else if (byte == 0xF4)
        lead = {3, 0x80, 0x8F, 4};
    else
        return false;
    return true;
}

// Decodes the sequence at `text[index]` into `value`, advancing `index` past it. False when it
// is ill-formed; `index` then stands past its longest valid beginning.
bool DecodeUtf8(std::string_view text, std::size_t& index, char32_t& value) {
    const auto first = static_cast<unsigned char>(text[index++]);
    value = first;
    if (first < 0x80) return true;
    Lead lead{};
    if (!DecodeLead(first, lead)) return false;
    value = lead.bits;
    for (int i = 0; i < lead.continuations; ++i) {
        // Only the first continuation has the narrowed range; later ones take 80–BF.
        const unsigned char low = i == 0 ? lead.low : 0x80;
        const unsigned char high = i == 0 ? lead.high : 0xBF;
        // Cut short at the end, the piece so far becomes one U+FFFD.
        if (index == text.size()) return false;
        const auto byte = static_cast<unsigned char>(text[index]);
        // A byte out of range is not consumed: in E2 41, the 41 is decoded next as A after one
        // U+FFFD.
        if (byte < low || byte > high) return false;
        // E2 82 AC: bits 2, then 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
        value = (value << 6) | (byte & 0x3Fu);
        ++index;
    }
    return true;
}

void AppendUtf16(std::u16string& out, char32_t value) {
    if (value < 0x10000) {
        out.push_back(static_cast<char16_t>(value));
        return;
    }
    // U+1F600: 0xF600 gives high 0x3D and low 0x200, so D83D DE00.
    value -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
}

// Decodes the character at `text[index]`, advancing `index` past it.
char32_t DecodeUtf16(std::u16string_view text, std::size_t& index) {
    const char32_t unit = text[index++];
    if (IsLowSurrogate(unit)) return Replacement;
    if (!IsHighSurrogate(unit)) return unit;
    // The unit after an unpaired high surrogate is not consumed and is decoded on its own.
    if (index == text.size() || !IsLowSurrogate(text[index])) return Replacement;
    const char32_t low = text[index++];
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
}

void AppendUtf8(std::string& out, char32_t value) {
    const auto byte = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (value < 0x80) {
        byte(value);
    } else if (value < 0x800) {
        byte(0xC0 | (value >> 6));
        byte(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        byte(0xE0 | (value >> 12));
        byte(0x80 | ((value >> 6) & 0x3F));
        byte(0x80 | (value & 0x3F));
    } else {
        // DecodeUtf16 yields at most U+10FFFF, and never a surrogate, so these four bytes are
        // well-formed.
        byte(0xF0 | (value >> 18));
        byte(0x80 | ((value >> 12) & 0x3F));
        byte(0x80 | ((value >> 6) & 0x3F));
        byte(0x80 | (value & 0x3F));
    }
}

}  // namespace

std::optional<char32_t> DecodeCharacter(std::string_view text, std::size_t& index) {
    char32_t value = 0;
    if (!DecodeUtf8(text, index, value)) return std::nullopt;
    return value;
}

bool IsValidUtf8(std::string_view text) {
    char32_t value = 0;
    for (std::size_t index = 0; index < text.size();)
        if (!DecodeUtf8(text, index, value)) return false;
    return true;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Each UTF-8 byte yields at most one UTF-16 unit, so this capacity is never outgrown.
    out.reserve(text.size());
    for (std::size_t index = 0; index < text.size();) {
        char32_t value = 0;
        AppendUtf16(out, DecodeUtf8(text, index, value) ? value : Replacement);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Each unit can need up to three bytes, so this capacity is only a starting point.
    out.reserve(text.size());
    for (std::size_t index = 0; index < text.size();) AppendUtf8(out, DecodeUtf16(text, index));
    return out;
}

}  // namespace kestrin::platform
