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

// The name with every InvalidNameChars character replaced by "_"; nothing else changes.
std::string SanitizeName(std::string name);

}  // namespace kestrin::anvil
