#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "anvil/le.h"

namespace kestrin::anvil {

// Characters that cannot stand in a file name on Windows, or that would make a name a path.
inline constexpr std::array<char, 9> InvalidNameChars = {'\\', '/', ':', '*', '?', '"', '<', '>', '|'};

// The name stored in a name record's 128-byte field: the bytes before the first zero (all of
// them when there is none), decoded strictly as UTF-8; nothing for malformed UTF-8.
std::optional<std::string> DecodeName(const bytes<128>& field);

// Characters that act on a console or a display rather than show: the C0 and C1 control
// characters and DEL, which cannot stand in a Windows file name either and would move the
// cursor, clear lines or fake a line of the run (U+009B opens a control sequence on some
// terminals), and the bidirectional formatting characters, which make "x.data" display as
// something else.
bool IsControlCharacter(char32_t c);

// The name with every InvalidNameChars character, every control character and every piece that
// is not UTF-8 replaced by one "_"; nothing else changes. Used for the names of exported files
// and for every name from an archive or from a folder's listing that a console line shows.
std::string SanitizeName(std::string_view name);

// A path from outside, such as a folder given on the command line, as a console line shows it:
// its control characters and the pieces that are not UTF-8 replaced by "_", its separators kept.
std::string ShowablePath(std::string_view path);

}  // namespace kestrin::anvil
