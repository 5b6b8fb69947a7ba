/*
 * Checks the bounds tests on ranges and record tables. RangeWithin asks whether offset and length
 * lie inside [0, limit), and TableWithin asks whether count records of recordSize bytes at offset
 * lie inside a file of fileSize bytes. The rows sit at the edges of the 32-bit and 64-bit ranges,
 * where a plain sum or product would overflow and wrap to a value that looks in range.
 */
#include "anvil/ranges.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/row_name.h"

namespace kestrin::anvil {
namespace {

using test::PrintTo;

// Edge values; the 32-bit ones are widened to int64_t so that rows can pass them as counts and
// offsets.
constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();
constexpr int64_t Min64 = std::numeric_limits<int64_t>::min();
constexpr int64_t Max32 = std::numeric_limits<int32_t>::max();
constexpr int64_t Min32 = std::numeric_limits<int32_t>::min();
constexpr int64_t FourGiB = int64_t{1} << 32;

struct RangeRow {
    const char* name;
    int64_t offset;
    int64_t length;
    int64_t limit;
    bool expected;
};

class RangeWithinOf : public testing::TestWithParam<RangeRow> {};

// Exactly the ranges inside [0, limit), whatever the values: no sum that wraps round may pass.
TEST_P(RangeWithinOf, HoldsForRangesInsideTheLimitOnly) {
    const auto& row = GetParam();
    EXPECT_EQ(RangeWithin(row.offset, row.length, row.limit), row.expected);
}

// An empty range still needs its offset within [0, limit], so 10 at limit 10 passes and 11 does
// not. Max64 - 1 + 1 equals the limit and passes, while 1 + Max64 overflows and must fail. The
// record rows place 440 bytes at FourGiB + 10, ending exactly at FourGiB + 450.
const RangeRow RangeRows[] = {
    {"EmptyRangeAtZero", 0, 0, 0, true},
    {"EmptyRangeAtTheLimit", 10, 0, 10, true},
    {"EmptyRangePastTheLimit", 11, 0, 10, false},
    {"TheWholeLimit", 0, 10, 10, true},
    {"EndsAtTheLimit", 4, 6, 10, true},
    {"EndsOneBytePastTheLimit", 4, 7, 10, false},
    {"StartsAtTheLimit", 10, 1, 10, false},
    {"NegativeOffset", -1, 1, 10, false},
    {"NegativeLength", 4, -1, 10, false},
    {"NegativeLimit", 0, 0, -1, false},
    {"SmallestOffset", Min64, 10, Max64, false},
    {"SmallestLength", 5, Min64, Max64, false},
    {"SumPastTheLargestValue", Max64 - 5, 10, Max64, false},
    {"SumWrapsToTheSmallestValue", Max64, Max64, Max64, false},
    {"LargestLengthFromZero", 0, Max64, Max64, true},
    {"LargestLengthFromOne", 1, Max64, Max64, false},
    {"LastByteOfTheLargestLimit", Max64 - 1, 1, Max64, true},
    {"RecordPastFourGiB", FourGiB + 10, 440, FourGiB + 450, true},
    {"RecordPastFourGiBCutShort", FourGiB + 10, 440, FourGiB + 449, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, RangeWithinOf, testing::ValuesIn(RangeRows), test::RowName());

struct TableRow {
    const char* name;
    int64_t offset;
    int64_t count;
    int64_t recordSize;
    int64_t fileSize;
    bool expected;
};

class TableWithinOf : public testing::TestWithParam<TableRow> {};

// Counts at the edges of the 32-bit range and offsets at the edges of the 64-bit range.
TEST_P(TableWithinOf, HoldsExactlyForTheRecordsInsideTheFile) {
    const auto& row = GetParam();
    EXPECT_EQ(TableWithin(row.offset, row.count, row.recordSize, row.fileSize), row.expected);
}

// Unlike an empty range, zero records pass at any offset, even a negative one or Max64. Max32
// records of 320 bytes need 687194767040 bytes, so that file size passes and one byte less does
// not. Max64 - 19 + 20 exceeds Max64 and must fail.
const TableRow TableRows[] = {
    {"NoRecordsAnywhere", 100, 0, 20, 0, true},
    {"NoRecordsAtANegativeOffset", -5, 0, 320, 10, true},
    {"NoRecordsAtTheLargestOffset", Max64, 0, 320, 10, true},
    {"EndsAtTheEnd", 100, 3, 20, 160, true},
    {"OneRecordTooMany", 100, 4, 20, 160, false},
    {"OneByteShort", 100, 3, 20, 159, false},
    {"StartsAtTheEnd", 160, 1, 20, 160, false},
    {"OneRawRecordExactly", 0, 1, 440, 440, true},
    {"LargestCountExactly", 0, Max32, 320, 687194767040, true},
    {"LargestCountOneByteShort", 0, Max32, 320, 687194767039, false},
    {"LargestCountFromOne", 1, Max32, 320, 687194767040, false},
    {"LargestCountInAMebibyte", 0, Max32, 16, 1 << 20, false},
    {"MillionRecordsInAFewBytes", 0, 1000000, 192, 324, false},
    {"NegativeCount", 0, -1, 20, 1000, false},
    {"SmallestCount", 0, Min32, 20, Max64, false},
    {"NegativeOffset", -1, 1, 20, 1000, false},
    {"SmallestOffset", Min64, 1, 20, Max64, false},
    {"LargestOffset", Max64, 1, 20, Max64, false},
    {"LastRecordOfTheLargestFile", Max64 - 20, 1, 20, Max64, true},
    {"LastRecordOfTheLargestFileOneByteOver", Max64 - 19, 1, 20, Max64, false},
    {"LargestCountInTheLargestFile", 0, Max32, 320, Max64, true},
};
INSTANTIATE_TEST_SUITE_P(Rows, TableWithinOf, testing::ValuesIn(TableRows), test::RowName());

}  // namespace
}  // namespace kestrin::anvil
