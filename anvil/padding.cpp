#include "anvil/padding.h"

#include "anvil/records.h"

namespace kestrin::anvil {

namespace {
constexpr int64_t SmallBlock = 2048;
constexpr int64_t LargeBlock = 32768;
}  // namespace

int64_t PositionPadding(int64_t position, int32_t index, int32_t count, bool isAC1) {
    const bool large = isAC1 ? index == count - 1 : index == 0;
    const int64_t block = large ? LargeBlock : SmallBlock;
    // The 64-bit position keeps the rule exact in archives beyond 2 GiB.
    return block - position % block;
}

int64_t RecordSizePadding(int64_t dataSize) {
    const int64_t used = (dataSize + int64_t{sizeof(RawRecord)}) % SmallBlock;
    return used == 0 ? 0 : SmallBlock - used;
}

}  // namespace kestrin::anvil
