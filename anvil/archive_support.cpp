/*
 * Overflow-free range and table checks and wrap-around offset arithmetic, shared by every archive
 * version.
 */
#include "anvil/archive_support.h"

#include "anvil/records.h"

namespace kestrin::anvil {

bool RangeWithin(int64_t offset, int64_t length, int64_t limit) {
    // Testing offset <= limit first keeps limit - offset from overflowing; offset 10, length 5,
    // limit 12 gives 5 <= 2, false.
    return offset >= 0 && length >= 0 && offset <= limit && length <= limit - offset;
}

int64_t ShiftedOffset(int64_t offset, int64_t shift) {
    // Adding as unsigned wraps instead of overflowing a signed value.
    return static_cast<int64_t>(static_cast<uint64_t>(offset) + static_cast<uint64_t>(shift));
}

int64_t OffsetDistance(int64_t to, int64_t from) {
    return static_cast<int64_t>(static_cast<uint64_t>(to) - static_cast<uint64_t>(from));
}

bool TableWithin(int64_t offset, int64_t count, int64_t recordSize, int64_t fileSize) {
    if (count == 0) return true;
    if (count < 0 || offset < 0 || offset > fileSize) return false;
    // Dividing instead of multiplying avoids overflow: fileSize 100, offset 40, recordSize 16
    // leaves room for 3 records, so a count of 4 fails.
    return count <= (fileSize - offset) / recordSize;
}

int64_t GhostTailSize(int64_t recordOffset, int64_t sourceSize) {
    constexpr int64_t recordSize = sizeof(TForgeFileData);
    if (!RangeWithin(recordOffset, recordSize, sourceSize)) return 0;
    return sourceSize - recordOffset - recordSize;
}

}  // namespace kestrin::anvil
