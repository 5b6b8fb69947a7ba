#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrin::platform {

// Conversions between Kestrin's UTF-8 texts and the UTF-16 of the Windows API. Neither
// fails: what cannot be converted becomes U+FFFD, the Unicode replacement character.
// - UTF-8 → UTF-16: each maximal ill-formed piece (a stray continuation byte, a sequence cut
//   short, an overlong form, an encoded surrogate, a value past U+10FFFF) becomes one U+FFFD,
//   as the Unicode Standard recommends, so valid text after it is never swallowed.
// - UTF-16 → UTF-8: an unpaired surrogate, which Windows allows in file names, becomes U+FFFD.
//   Such a name therefore cannot be reached again through the converted text.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Whether `text` is well-formed UTF-8 throughout: none of the ill-formed pieces above.
bool IsValidUtf8(std::string_view text);

// The character that starts at `text[index]`, advancing `index` past it; nothing for an
// ill-formed piece, `index` then past it as well.
std::optional<char32_t> DecodeCharacter(std::string_view text, std::size_t& index);

}  // namespace kestrin::platform
