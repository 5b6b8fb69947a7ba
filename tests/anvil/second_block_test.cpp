#include "anvil/second_block.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/row_name.h"

namespace kestrin::anvil {
namespace {

using test::PrintTo;

constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();
constexpr int64_t Min64 = std::numeric_limits<int64_t>::min();
constexpr int64_t FourGiB = int64_t{1} << 32;

struct ShiftRow {
    const char* name;
    int64_t offset;
    int64_t shift;
    int64_t shifted;
};

class ShiftedOffsetOf : public testing::TestWithParam<ShiftRow> {};

// A stored offset moves by the shift, wrapping round at the ends of the 64-bit range: a crafted
// offset changes its own field only, and the distance between two offsets is that shift again.
TEST_P(ShiftedOffsetOf, MovesByTheShiftWithWrapAround) {
    const auto& row = GetParam();
    EXPECT_EQ(ShiftedOffset(row.offset, row.shift), row.shifted);
    EXPECT_EQ(OffsetDistance(row.shifted, row.offset), row.shift);
}

const ShiftRow ShiftRows[] = {
    {"Forward", 1000, 500, 1500},
    {"Back", 1000, -600, 400},
    {"NoShift", 77, 0, 77},
    {"BackFromPastFourGiB", FourGiB + 100, -FourGiB, 100},
    {"ForwardPastFourGiB", 100, FourGiB, FourGiB + 100},
    {"PastTheLargestValueWraps", Max64, 1, Min64},
    {"BelowTheSmallestValueWraps", Min64, -1, Max64},
    {"LargestShiftOfTheLargestValue", Max64, Max64, -2},
    {"SmallestShiftOfTheSmallestValue", Min64, Min64, 0},
    {"NegativeOffset", -1, 100, 99},
};
INSTANTIATE_TEST_SUITE_P(Rows, ShiftedOffsetOf, testing::ValuesIn(ShiftRows), test::RowName());

struct TailRow {
    const char* name;
    int64_t recordOffset;
    int64_t sourceSize;
    int64_t expected;
};

class SecondBlockTailSizeOf : public testing::TestWithParam<TailRow> {};

// Everything behind the 48-byte record; nothing when the record itself is not all there.
TEST_P(SecondBlockTailSizeOf, CountsTheBytesBehindAWholeRecord) {
    const auto& row = GetParam();
    EXPECT_EQ(SecondBlockTailSize(row.recordOffset, row.sourceSize), row.expected);
}

const TailRow TailRows[] = {
    {"TablesBehindTheRecord", 100, 1000, 852},
    {"RecordEndsTheSource", 952, 1000, 0},
    {"RecordCutShort", 980, 1000, 0},
    {"RecordPastTheEnd", 2000, 1000, 0},
    {"NegativeOffset", -5, 1000, 0},
    {"OffsetNearTheLargestValue", Max64 - 10, Max64, 0},
    {"RecordPastFourGiB", FourGiB, FourGiB + 48 + 500, 500},
};
INSTANTIATE_TEST_SUITE_P(Rows, SecondBlockTailSizeOf, testing::ValuesIn(TailRows), test::RowName());

}  // namespace
}  // namespace kestrin::anvil
