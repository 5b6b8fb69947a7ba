#pragma once

#include <array>
#include <string>

#include "anvil/le.h"

namespace kestrin::anvil {

// Characters that cannot stand in a file name on Windows, or that would make a name a path.
inline constexpr std::array<char, 9> InvalidNameChars = {'\\', '/', ':', '*', '?', '"', '<', '>', '|'};

// The name stored in a name record's 128-byte field: the bytes before the first zero (all of
// them when there is none), decoded strictly as UTF-8. Raises Error for malformed UTF-8.
std::string DecodeName(const bytes<128>& field);

// Control characters (U+0001 to U+001F and U+007F) cannot stand in a Windows file name either,
// and on a console they would move the cursor, clear lines or fake a line of the run.
inline constexpr bool IsControlChar(char c) { return (c >= 0x01 && c <= 0x1F) || c == 0x7F; }

// The name with every InvalidNameChars character and every control character replaced by "_";
// nothing else changes.
std::string SanitizeName(std::string name);

}  // namespace kestrin::anvil
