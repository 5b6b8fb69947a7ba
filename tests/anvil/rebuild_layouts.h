#pragma once

#include <cstdint>

#include "fixtures/forge_builder.h"

namespace kestrin::test {

// Versions 25 and 26 keep a raw record in front of each entry's data.
inline bool HasRawRecords(int32_t version) { return version <= 26; }

}  // namespace kestrin::test
