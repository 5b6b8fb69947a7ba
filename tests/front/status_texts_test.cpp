// The status a terminal shows under the lines of a long run, as the front words it.

#include <gtest/gtest.h>

#include "front/texts.h"
#include "tests/support/row_name.h"

namespace kestrin::test {
namespace {

using test::PrintTo;

constexpr int64_t MiB = int64_t{1} << 20;

struct StatusRow {
    const char* name;
    int64_t done;
    int64_t bytes;
    int64_t bytesPerSecond;
    const char* figures;  // what follows "  entry 2 of 5: "
};

class CopyStatusOf : public testing::TestWithParam<StatusRow> {};

TEST_P(CopyStatusOf, GivesPerCentBytesAndRate) {
    const auto& row = GetParam();
    EXPECT_EQ(front::texts::CopyStatus(2, 5, row.done, row.bytes, row.bytesPerSecond),
              std::string("  entry 2 of 5: ") + row.figures);
}

// A tenth of a MiB is 104857.6 bytes: figures are rounded to the nearest tenth, halves up, and the
// per cent is whole only once the copy is.
const StatusRow StatusRows[] = {
    {"Started", 0, 272 * MiB, 0, "0%, 0.0 of 272.0 MiB, 0.0 MiB/s"},
    {"PartWay", 123 * MiB + 419431, 272 * MiB, 87 * MiB + 104858, "45%, 123.4 of 272.0 MiB, 87.1 MiB/s"},
    {"JustUnderAHalfTenth", 52428, MiB, 52428, "4%, 0.0 of 1.0 MiB, 0.0 MiB/s"},
    {"AHalfTenth", 52429, MiB, 52429, "5%, 0.1 of 1.0 MiB, 0.1 MiB/s"},
    {"RoundedUpToTheNextMiB", 10 * MiB - 1, 2047 * MiB + MiB - 1, 3 * MiB, "0%, 10.0 of 2048.0 MiB, 3.0 MiB/s"},
    {"AByteShortOfTheEnd", 100 * MiB - 1, 100 * MiB, 100 * MiB, "99%, 100.0 of 100.0 MiB, 100.0 MiB/s"},
    {"Done", 100 * MiB, 100 * MiB, 1536 * MiB, "100%, 100.0 of 100.0 MiB, 1536.0 MiB/s"},
    {"TheLargestEntry", 2147483647, 2147483647, 2147483647, "100%, 2048.0 of 2048.0 MiB, 2048.0 MiB/s"},
};
INSTANTIATE_TEST_SUITE_P(Rows, CopyStatusOf, testing::ValuesIn(StatusRows), RowName());

TEST(EntryStatus, GivesWhichEntryOfHowMany) {
    EXPECT_EQ(front::texts::EntryStatus(1, 1), "  entry 1 of 1");
    EXPECT_EQ(front::texts::EntryStatus(12345, 1000000), "  entry 12345 of 1000000");
}

}  // namespace
}  // namespace kestrin::test
