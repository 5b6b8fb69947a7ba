#pragma once

#include <cstdint>

// The arithmetic of carrying a chained second file-data block to the end of a rebuilt archive.
namespace kestrin::anvil {

// Stored offsets are shifted with two's-complement wrap-around, so a crafted value changes no
// more than its own field.
int64_t ShiftedOffset(int64_t offset, int64_t shift);
int64_t OffsetDistance(int64_t to, int64_t from);

// Bytes of the source behind a carried file-data block's record at `recordOffset`: all of them,
// none when the record does not lie whole inside the source.
int64_t SecondBlockTailSize(int64_t recordOffset, int64_t sourceSize);

}  // namespace kestrin::anvil
