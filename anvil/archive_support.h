#pragma once

#include <cstdint>

// Arithmetic and checks that the archive algorithms share, apart from any version.
namespace kestrin::anvil {

// Whether [offset, offset + length) lies within [0, limit), without overflow for any input.
bool RangeWithin(int64_t offset, int64_t length, int64_t limit);

// Stored offsets are shifted with two's-complement wrap-around, so a crafted value changes no
// more than its own field.
int64_t ShiftedOffset(int64_t offset, int64_t shift);
int64_t OffsetDistance(int64_t to, int64_t from);

// Whether `count` records of `recordSize` bytes from `offset` lie wholly within the first
// `fileSize` bytes, without overflow for any input. No records always do; a negative count never.
bool TableWithin(int64_t offset, int64_t count, int64_t recordSize, int64_t fileSize);

// Bytes of the source behind a carried file-data block's record at `recordOffset`: all of them,
// none when the record does not lie whole inside the source.
int64_t GhostTailSize(int64_t recordOffset, int64_t sourceSize);

}  // namespace kestrin::anvil
