/*
 * Checks the two padding rules of the archive layout through table-driven tests. PositionPadding
 * gives the zeros that carry a position up to the next block boundary. RecordSizePadding gives the
 * zeros that round a 440-byte record and its data up to whole 2048-byte blocks.
 */
#include "anvil/padding.h"

#include <gtest/gtest.h>

#include "tests/support/row_name.h"

namespace kestrin::anvil {
namespace {

using test::PrintTo;

struct PositionRow {
    const char* name;
    int64_t position;
    int32_t index;
    int32_t count;
    bool isAC1;
    int64_t expected;
};

class PositionPaddingOf : public testing::TestWithParam<PositionRow> {};

// To the entry's block, and a whole block when the data already ends on one: never zero.
TEST_P(PositionPaddingOf, FillsToTheEntrysBlock) {
    const auto& row = GetParam();
    EXPECT_EQ(PositionPadding(row.position, row.index, row.count, row.isAC1), row.expected);
}

// Blocks are 32768 bytes for the first entry, or for the last entry when isAC1 is set, and 2048
// bytes otherwise; a single entry takes 32768 either way. For example, 40000 with the large block
// gives 65536 - 40000 = 25536, and 2147483748 lies 100 past a multiple of 2048, leaving 1948.
const PositionRow PositionRows[] = {
    {"FirstEntryTakesTheLargeBlock", 1000, 0, 3, false, 31768},
    {"OnABoundaryAWholeBlock", 32768, 0, 3, false, 32768},
    {"OtherEntriesTakeTheSmallBlock", 40000, 1, 3, false, 960},
    {"SmallBlockOnABoundary", 40960, 2, 3, false, 2048},
    {"LastEntryOfAC1TakesTheLargeBlock", 40000, 2, 3, true, 25536},
    {"FirstEntryOfAC1TakesTheSmallBlock", 40000, 0, 3, true, 960},
    {"SingleEntryOfAC1", 5000, 0, 1, true, 27768},
    {"SingleEntry", 5000, 0, 1, false, 27768},
    {"PastTwoGiB", 2147483748, 1, 3, false, 1948},
    {"PastFourGiBOnABoundary", 21474836480, 1, 3, false, 2048},
};
INSTANTIATE_TEST_SUITE_P(Rows, PositionPaddingOf, testing::ValuesIn(PositionRows), test::RowName());

struct RecordSizeRow {
    const char* name;
    int64_t dataSize;
    int64_t expected;
};

class RecordSizePaddingOf : public testing::TestWithParam<RecordSizeRow> {};

// The 440-byte record, the data and the padding fill whole 2048-byte blocks.
TEST_P(RecordSizePaddingOf, FillsRecordAndDataToWholeBlocks) {
    EXPECT_EQ(RecordSizePadding(GetParam().dataSize), GetParam().expected);
}

// Unlike position padding, zero is allowed here. For example, 440 + 10000 = 10440, and 12288 -
// 10440 = 1848.
const RecordSizeRow RecordSizeRows[] = {
    {"NoData", 0, 1608},
    {"OneByte", 1, 1607},
    {"FillsOneBlock", 1608, 0},
    {"FillsTwoBlocks", 3656, 0},
    {"FillsSixBlocks", 11848, 0},
    {"OneByteIntoABlock", 1609, 2047},
    {"SeveralBlocks", 10000, 1848},
};
INSTANTIATE_TEST_SUITE_P(Rows, RecordSizePaddingOf, testing::ValuesIn(RecordSizeRows), test::RowName());

}  // namespace
}  // namespace kestrin::anvil
