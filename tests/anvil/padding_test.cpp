#include "anvil/padding.h"

#include <gtest/gtest.h>

namespace kestrin::anvil {
namespace {

TEST(PositionPadding, FillsToTheEntrysBlockAndNeverEndsAtZero) {
    struct Case {
        int64_t position;
        int32_t index;
        int32_t count;
        bool isAC1;
        int64_t expected;
    };
    const Case cases[] = {
        {1000, 0, 3, false, 32768 - 1000},  // first entry of an ordinary archive: 32768
        {32768, 0, 3, false, 32768},        // already on a boundary: a whole block
        {40000, 1, 3, false, 2048 - 40000 % 2048},
        {40960, 2, 3, false, 2048},
        {40000, 2, 3, true, 32768 - 40000 % 32768},  // last entry of an AC1 archive: 32768
        {40000, 0, 3, true, 2048 - 40000 % 2048},
        {5000, 0, 1, true, 32768 - 5000},  // a single entry is first and last
        {5000, 0, 1, false, 32768 - 5000},
        {(int64_t{1} << 31) + 100, 1, 3, false, 2048 - 100},  // beyond 2 GiB the 64-bit rule holds
        {(int64_t{5} << 32), 1, 3, false, 2048},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PositionPadding(c.position, c.index, c.count, c.isAC1), c.expected)
            << c.position << " " << c.index << "/" << c.count << (c.isAC1 ? " AC1" : "");
}

TEST(RecordSizePadding, FillsRecordAndDataToWhole2048ByteBlocks) {
    struct Case {
        int64_t dataSize;
        int64_t expected;
    };
    const Case cases[] = {
        {0, 1608}, {1, 1607}, {1608, 0}, {1608 + 2048, 0}, {1608 + 5 * 2048, 0}, {1609, 2047}, {10000, 2048 - 10440 % 2048},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordSizePadding(c.dataSize), c.expected) << c.dataSize;
}

}  // namespace
}  // namespace kestrin::anvil
