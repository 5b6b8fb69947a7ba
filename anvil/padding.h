#pragma once

#include <cstdint>

namespace kestrin::anvil {

// Zero bytes that follow an entry of a version-25 archive whose data ends at `position`: up to
// the next multiple of the entry's block, a whole block when it already stands on one. The
// block is 32768 bytes for the last entry of an AC1 archive, or the first entry of any other
// version-25 archive, and 2048 bytes for every other entry.
int64_t PositionPadding(int64_t position, int32_t index, int32_t count, bool isAC1);

// Zero bytes that follow an entry of a version-26 archive, so that its 440-byte raw data record,
// its `dataSize` bytes and the padding fill whole 2048-byte blocks.
int64_t RecordSizePadding(int64_t dataSize);

}  // namespace kestrin::anvil
