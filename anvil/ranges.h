#pragma once

#include <cstdint>

// Whether the ranges an archive declares lie where they must, without overflow for any input: a
// crafted offset or count is refused rather than wrapped into a range that seems to fit.
namespace kestrin::anvil {

// Whether [offset, offset + length) lies within [0, limit).
bool RangeWithin(int64_t offset, int64_t length, int64_t limit);

// Whether `count` records of `recordSize` bytes from `offset` lie wholly within the first
// `fileSize` bytes. No records always do; a negative count never.
bool TableWithin(int64_t offset, int64_t count, int64_t recordSize, int64_t fileSize);

}  // namespace kestrin::anvil
