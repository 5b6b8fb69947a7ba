/*
 * Offset arithmetic done in uint64_t, where overflow wraps by definition, and the size of the
 * source behind a file-data block record.
 */
#include "anvil/second_block.h"

#include "anvil/ranges.h"
#include "anvil/records.h"

namespace kestrin::anvil {

int64_t ShiftedOffset(int64_t offset, int64_t shift) {
    return static_cast<int64_t>(static_cast<uint64_t>(offset) + static_cast<uint64_t>(shift));
}

int64_t OffsetDistance(int64_t to, int64_t from) {
    return static_cast<int64_t>(static_cast<uint64_t>(to) - static_cast<uint64_t>(from));
}

int64_t SecondBlockTailSize(int64_t recordOffset, int64_t sourceSize) {
    constexpr int64_t recordSize = sizeof(FileDataBlock);
    if (!RangeWithin(recordOffset, recordSize, sourceSize)) return 0;
    // RangeWithin ensured recordOffset + recordSize is at most sourceSize, so this is never
    // negative.
    return sourceSize - recordOffset - recordSize;
}

}  // namespace kestrin::anvil
