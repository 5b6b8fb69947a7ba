// A copy from a source with holes leaves them holes where the target's blocks allow, and the
// target reads exactly as a copy of every byte would.

#include "streams/file_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures/temp_folder.h"
#include "tests/support/row_name.h"
#include "tests/support/same_bytes.h"
#include "tests/support/file_blocks.h"
#include "tests/support/sparse_file.h"

namespace kestrin {
namespace {

using test::Bytes;
using test::CountingBytes;
using test::FilePiece;
using test::PrintTo;
using test::TempFolder;

constexpr int64_t MiB = 1 << 20;
// Data of a few hundred KiB at most: stored holes would be megabytes.
constexpr int64_t MostStored = 2 * MiB;

struct SparseRow {
    const char* name;
    int64_t sourceSize;
    std::vector<FilePiece> pieces;  // the source's data; zeros unstored everywhere else
    int64_t position;               // where the range begins in the source
    int64_t count;
    int64_t before;  // bytes the target holds in front of the copy
    int64_t over;    // bytes the target already holds from there on: no hole there
};

class SparseSource : public testing::TestWithParam<SparseRow> {};

TEST_P(SparseSource, KeepsItsHolesAndItsBytes) {
    const auto& row = GetParam();
    TempFolder folder;
    if (!test::WriteSparseFile(folder / "source", row.sourceSize, row.pieces))
        GTEST_SKIP() << "the file system makes no sparse files";
    Bytes source(static_cast<std::size_t>(row.sourceSize));
    for (const auto& piece : row.pieces)
        std::copy(piece.bytes.begin(), piece.bytes.end(), source.begin() + piece.offset);
    Bytes expected = CountingBytes(static_cast<std::size_t>(row.before), 7);
    const Bytes over(static_cast<std::size_t>(row.over), 0xEE);
    {
        FileStream input(folder / "source", FileStream::Mode::OpenRead);
        FileStream target(folder / "copy", FileStream::Mode::Create);
        target.WriteExact(expected.data(), row.before);
        target.WriteExact(over.data(), row.over);
        target.SetPosition(row.before);
        target.CopyFrom(input, row.position, row.count);
        EXPECT_EQ(target.Position(), row.before + row.count);
        target.Close();
    }
    const auto from = source.begin() + row.position;
    expected.insert(expected.end(), from, from + row.count);
    if (row.over > row.count) expected.insert(expected.end(), over.begin() + row.count, over.end());
    EXPECT_TRUE(test::SameBytes(test::ReadFileBytes(folder / "copy"), expected));
    if (row.over == 0) {
        EXPECT_LT(test::StoredBytes(folder.Path() / "copy"), MostStored);
    }
}

const FilePiece Start{0, CountingBytes(5000, 1)};
const FilePiece Middle{16 * MiB + 100, CountingBytes(70000, 2)};
const FilePiece End{32 * MiB - 3000, CountingBytes(3000, 3)};

const SparseRow SparseRows[] = {
    {"HolesBetweenData", 32 * MiB, {Start, Middle, End}, 0, 32 * MiB, 0, 0},
    {"EndingInAHole", 32 * MiB, {Start, Middle}, 0, 32 * MiB, 0, 0},
    {"StartingInAHole", 32 * MiB, {End}, 0, 32 * MiB, 0, 0},
    {"FromInsideAHoleToInsideAHole", 32 * MiB, {Start, Middle, End}, 8 * MiB + 77, 16 * MiB, 0, 0},
    {"BehindBytesOfTheTarget", 32 * MiB, {Start, Middle, End}, 0, 32 * MiB, 1000, 0},
    {"OverBytesOfTheTarget", 4 * MiB, {Start, {2 * MiB, CountingBytes(5000, 4)}}, 0, 4 * MiB, 1000, 3 * MiB},
    {"AcrossTheEndOfTheTarget", 4 * MiB, {Start}, 0, 4 * MiB, 0, 5 * MiB / 2},
};
INSTANTIATE_TEST_SUITE_P(Rows, SparseSource, testing::ValuesIn(SparseRows), test::RowName());

}  // namespace
}  // namespace kestrin
