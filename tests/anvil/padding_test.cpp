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
        {1000, 0, 3, false, 31768},  // first entry of an ordinary archive: 32768
        {32768, 0, 3, false, 32768},  // already on a boundary: a whole block
        {40000, 1, 3, false, 960},
        {40960, 2, 3, false, 2048},
        {40000, 2, 3, true, 25536},  // last entry of an AC1 archive: 32768
        {40000, 0, 3, true, 960},
        {5000, 0, 1, true, 27768},  // a single entry is first and last
        {5000, 0, 1, false, 27768},
        {2147483748, 1, 3, false, 1948},  // beyond 2 GiB the 64-bit rule holds
        {21474836480, 1, 3, false, 2048},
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
        {0, 1608}, {1, 1607}, {1608, 0}, {3656, 0}, {11848, 0}, {1609, 2047}, {10000, 1848},
    };
    for (const auto& c : cases) EXPECT_EQ(RecordSizePadding(c.dataSize), c.expected) << c.dataSize;
}

}  // namespace
}  // namespace kestrin::anvil
