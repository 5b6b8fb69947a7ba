/*
 * Bounds checks that subtract from the limit instead of adding to the offset, so no sum can
 * overflow.
 */
#include "anvil/ranges.h"

namespace kestrin::anvil {

bool RangeWithin(int64_t offset, int64_t length, int64_t limit) {
    return offset >= 0 && length >= 0 && offset <= limit && length <= limit - offset;
}

bool TableWithin(int64_t offset, int64_t count, int64_t recordSize, int64_t fileSize) {
    if (count == 0) return true;
    if (count < 0 || offset < 0 || offset > fileSize) return false;
    // Dividing the room left avoids multiplying count by recordSize.
    return count <= (fileSize - offset) / recordSize;
}

}  // namespace kestrin::anvil
