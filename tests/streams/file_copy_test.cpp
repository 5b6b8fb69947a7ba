#include "streams/file_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>

#include "tests/support/failing_close.h"
#endif

#include "fixtures/temp_folder.h"
#include "tests/support/error_text.h"
#include "tests/support/os_errors.h"
#include "tests/support/row_name.h"
#include "tests/support/same_bytes.h"

namespace kestrin {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;
using test::Bytes;
using test::CountingBytes;
using test::ErrorText;
using test::TempFolder;

constexpr int64_t P = CopyPieceSize;
constexpr int64_t MiB = 1 << 20;

struct RangeRow {
    const char* name;
    int64_t fileSize;
    int64_t position;
    int64_t count;
    int64_t kept;  // bytes that reach the destination
};

class CopyFromOf : public testing::TestWithParam<RangeRow> {};

// A copy between two files ends as a copy piece by piece through a buffer does, whether the OS
// copies it (1 MiB and more) or not: the same bytes where they should be, the same positions,
// and, when the source ends inside the range, the whole pieces in front of its end, then the
// read error.
TEST_P(CopyFromOf, EndsAsACopyPieceByPiece) {
    const auto& row = GetParam();
    TempFolder folder;
    const auto bytes = CountingBytes(static_cast<std::size_t>(row.fileSize), 3);
    test::WriteFileBytes(folder / "source", bytes);
    FileStream source(folder / "source", FileStream::Mode::OpenRead);
    const Bytes before = CountingBytes(10, 200);
    const bool whole = row.kept == row.count;
    {
        FileStream destination(folder / "copy", FileStream::Mode::Create);
        destination.WriteExact(before.data(), 10);
        EXPECT_EQ(ErrorText([&] { destination.CopyFrom(source, row.position, row.count); }),
                  whole ? "no error"
                        : "Cannot read \"" + (folder.Path() / "source").string() + "\". " +
                              test::EndsAt(row.position < 0 ? 0 : row.fileSize));
        EXPECT_EQ(destination.Position(), 10 + row.kept);
        if (whole) {
            EXPECT_EQ(source.Position(), row.position + row.count);
        }
        destination.Close();
    }
    Bytes expected = before;
    const auto from = bytes.begin() + std::clamp<int64_t>(row.position, 0, row.fileSize);
    expected.insert(expected.end(), from, from + row.kept);
    EXPECT_TRUE(test::SameBytes(test::ReadFileBytes(folder / "copy"), expected));
}

const RangeRow Ranges[] = {
    {"LargeRangeFromInsideTheFile", 3 * MiB, 1133, 2 * MiB + 5, 2 * MiB + 5},
    {"LargeRangeUpToTheEnd", 2 * MiB + 7, 1000, 2 * MiB + 7 - 1000, 2 * MiB + 7 - 1000},
    {"JustOneMebibyte", MiB + 10, 10, MiB, MiB},
    {"JustUnderOneMebibyte", MiB, 0, MiB - 1, MiB - 1},
    {"SmallRange", 5000, 10, 3000, 3000},
    {"Nothing", 5000, 10, 0, 0},
    {"RangeRunningPastTheEnd", 130000, 0, 150000, 2 * P},
    {"RangeFromInsideRunningPastTheEnd", 300000, 1000, 400000, 4 * P},
    {"LargeRangeRunningPastTheEnd", 3 * MiB + 100, 50, 4 * MiB, (3 * MiB + 50) / P* P},
    {"LessThanAPieceLeft", 900, 100, 1000, 0},
    {"StartPastTheEnd", MiB, 2 * MiB, 10, 0},
    {"LargeRangeStartingPastTheEnd", MiB, 2 * MiB, 2 * MiB, 0},
    {"StartBeforeTheBeginning", MiB, -5, 10, 0},
    {"LargeRangeStartingBeforeTheBeginning", 3 * MiB, -5, 2 * MiB, 0},
};
INSTANTIATE_TEST_SUITE_P(Rows, CopyFromOf, testing::ValuesIn(Ranges), test::RowName());

// The file `source` in the folder, holding `bytes` and open for reading.
FileStream SourceWith(const TempFolder& folder, const Bytes& bytes) {
    test::WriteFileBytes(folder / "source", bytes);
    return FileStream(folder / "source", FileStream::Mode::OpenRead);
}

// Two open files, a source of `size` counting bytes and an empty destination.
struct TwoFiles {
    TempFolder folder;
    FileStream source;
    FileStream destination;

    explicit TwoFiles(int64_t size)
        : source(SourceWith(folder, CountingBytes(static_cast<std::size_t>(size)))),
          destination(folder / "copy", FileStream::Mode::Create) {}
};

TEST(CopyFrom, NegativeCountIsARangeErrorBeforeAnythingIsCopied) {
    TwoFiles files(100);
    EXPECT_EQ(ErrorText([&] { files.destination.CopyFrom(files.source, 0, -1); }), "Range check error");
    EXPECT_EQ(files.destination.Size(), 0);
}

struct RefusingDestinationRow {
    const char* name;
    int64_t count;
};

class CopyFromIntoARefusingFile : public testing::TestWithParam<RefusingDestinationRow> {};

TEST_P(CopyFromIntoARefusingFile, IsTheDestinationsWriteError) {
    TwoFiles files(2 * MiB);
    files.destination.SetPosition(-1);  // a file takes no bytes before its start
    try {
        files.destination.CopyFrom(files.source, 0, GetParam().count);
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Action(), FileAction::Write);
        EXPECT_EQ(error.Path(), (files.folder.Path() / "copy").string());
    }
    EXPECT_EQ(files.destination.Size(), 0);
}

const RefusingDestinationRow RefusingDestinations[] = {{"SmallRange", 100000}, {"LargeRange", 2 * MiB}};
INSTANTIATE_TEST_SUITE_P(Rows, CopyFromIntoARefusingFile, testing::ValuesIn(RefusingDestinations), test::RowName());

#ifndef _WIN32
// A source cut short after it was opened: the OS cannot read the mapped pages past its new end,
// and the copy reports a read error instead of the process ending on SIGBUS. What was copied
// before is the source's own bytes.
TEST(CopyFrom, SourceCutShortWhileOpenIsAReadError) {
    TwoFiles files(4 * MiB);
    fs::resize_file(files.folder.Path() / "source", MiB + 100);
    EXPECT_EQ(ErrorText([&] { files.destination.CopyFrom(files.source, 0, 4 * MiB); }).substr(0, 12), "Cannot read ");
    files.destination.Close();
    const auto copied = test::ReadFileBytes(files.folder.Path() / "copy");
    EXPECT_LE(copied.size(), static_cast<std::size_t>(MiB + 100));
    EXPECT_TRUE(test::SameBytes(copied, CountingBytes(copied.size())));
}
#endif

// Each eight bytes hold their own offset: a slice copied from the wrong place shows, whatever the
// distance (counting bytes repeat every 256).
Bytes OffsetBytes(int64_t size) {
    Bytes bytes(static_cast<std::size_t>(size));
    for (int64_t at = 0; at + 8 <= size; at += 8) test::PutInt64(bytes, at, at);
    return bytes;
}

constexpr int64_t S = CopySliceSize;

struct SliceRow {
    const char* name;
    int64_t start;  // the destination's position
    int64_t count;
    std::vector<int64_t> told;
};

class CopyInSlicesOf : public testing::TestWithParam<SliceRow> {};

// The range arrives whole, and the copy tells how far it is after each slice; slices end where
// the destination's position is a multiple of their size.
TEST_P(CopyInSlicesOf, CopiesTheRangeAndTellsAfterEachSlice) {
    const auto& row = GetParam();
    constexpr int64_t From = 100;
    TempFolder folder;
    const Bytes bytes = OffsetBytes(From + 2 * S + 1000);
    auto source = SourceWith(folder, bytes);
    std::vector<int64_t> told;
    {
        FileStream destination(folder / "copy", FileStream::Mode::Create);
        destination.WriteExact(Bytes(static_cast<std::size_t>(row.start), 0xEE).data(), row.start);
        CopyInSlices(destination, source, From, row.count, [&](int64_t done) { told.push_back(done); });
        EXPECT_EQ(destination.Position(), row.start + row.count);
        destination.Close();
    }
    EXPECT_EQ(told, row.told);
    Bytes expected(static_cast<std::size_t>(row.start), 0xEE);
    expected.insert(expected.end(), bytes.begin() + From, bytes.begin() + From + row.count);
    EXPECT_TRUE(test::SameBytes(test::ReadFileBytes(folder / "copy"), expected));
}

const SliceRow SliceRows[] = {
    {"NoBytes", 0, 0, {0}},
    {"LessThanASlice", 0, 3000, {3000}},
    {"ExactlyASlice", 0, S, {S}},
    {"SeveralSlices", 0, 2 * S + 5, {S, 2 * S, 2 * S + 5}},
    {"ASliceFromInsideOne", 10, S, {S - 10, S}},
};
INSTANTIATE_TEST_SUITE_P(Rows, CopyInSlicesOf, testing::ValuesIn(SliceRows), test::RowName());

TEST(WriteRangeAsFile, WritesTheRangeAsAFile) {
    TempFolder folder;
    auto source = SourceWith(folder, CountingBytes(300));
    EXPECT_TRUE(WriteRangeAsFile(source, 250, 40, folder / "out.data", nullptr));
    EXPECT_EQ(test::ReadFileBytes(folder / "out.data"), CountingBytes(40, 250));
}

struct SpareRow {
    const char* name;
    int64_t count;
};

class WriteRangeAsFileOverTheSpareFile : public testing::TestWithParam<SpareRow> {};

// A name that is the file being read is left as it is, whatever the size of the copy.
TEST_P(WriteRangeAsFileOverTheSpareFile, LeavesItAndSaysSo) {
    TempFolder folder;
    auto source = SourceWith(folder, CountingBytes(300));
    EXPECT_FALSE(WriteRangeAsFile(source, 0, GetParam().count, folder / "source", &source));
    EXPECT_EQ(test::ReadFileBytes(folder / "source"), CountingBytes(300));
    EXPECT_EQ(test::FolderNames(folder.Path()), std::vector<std::string>{"source"});
    EXPECT_TRUE(WriteRangeAsFile(source, 0, GetParam().count, folder / "other", &source));
}

const SpareRow SpareRows[] = {{"Empty", 0}, {"Bytes", 10}};
INSTANTIATE_TEST_SUITE_P(Rows, WriteRangeAsFileOverTheSpareFile, testing::ValuesIn(SpareRows), test::RowName());

TEST(WriteRangeAsFile, OfNoBytesReplacesTheFileWithAnEmptyOne) {
    TempFolder folder;
    test::WriteFileBytes(folder / "out.data", CountingBytes(20));
    auto source = SourceWith(folder, CountingBytes(100));
    EXPECT_TRUE(WriteRangeAsFile(source, 10, 0, folder / "out.data", nullptr));
    EXPECT_TRUE(test::ReadFileBytes(folder / "out.data").empty());
}

struct ExistingRow {
    const char* name;
    bool existing;  // a complete file of that name is there before
};

const ExistingRow ExistingRows[] = {{"NewFile", false}, {"ExistingFile", true}};

// After a failure the name holds what it held before: nothing, or the earlier complete file,
// and no other file is left in the folder.
void ExpectAsBefore(const TempFolder& folder, bool existing) {
    if (existing) {
        EXPECT_EQ(test::FolderNames(folder.Path()), (std::vector<std::string>{"out.data", "source"}));
        EXPECT_EQ(test::ReadFileBytes(folder / "out.data"), Bytes(10, 0xEE));
    } else {
        EXPECT_EQ(test::FolderNames(folder.Path()), std::vector<std::string>{"source"});
    }
}

class WriteRangeAsFileFromAShortSource : public testing::TestWithParam<ExistingRow> {};

// A source that ends inside the range (a file cut while it is read) leaves no short file that an
// import would take for the entry: the read error names the source and where it ended.
TEST_P(WriteRangeAsFileFromAShortSource, LeavesTheNameAsItWas) {
    TempFolder folder;
    if (GetParam().existing) test::WriteFileBytes(folder / "out.data", Bytes(10, 0xEE));
    auto source = SourceWith(folder, CountingBytes(130000));
    EXPECT_EQ(ErrorText([&] { WriteRangeAsFile(source, 0, 150000, folder / "out.data", nullptr); }),
              "Cannot read \"" + (folder.Path() / "source").string() + "\". " + test::EndsAt(130000));
    ExpectAsBefore(folder, GetParam().existing);
}

INSTANTIATE_TEST_SUITE_P(Rows, WriteRangeAsFileFromAShortSource, testing::ValuesIn(ExistingRows), test::RowName());

TEST(WriteRangeAsFile, CreateErrorNamesTheFullPath) {
    TempFolder folder;
    auto source = SourceWith(folder, CountingBytes(100));
    EXPECT_EQ(ErrorText([&] { WriteRangeAsFile(source, 0, 10, folder / "missing/out.data", nullptr); }),
              "Cannot create file \"" + (folder.Path() / "missing" / "out.data").string() + "\". " +
                  test::OsFailureText(test::OsFailure::MissingFolder));
}

#ifndef _WIN32
// POSIX only: the OS's refusals come through the linker's seam for close() (failing_close.h) and
// through a file size limit, which Windows has not.

class WriteRangeAsFileClosing : public testing::TestWithParam<ExistingRow> {};

// Bytes lost at the close leave no file that could pass for a complete one, and an earlier
// complete file of that name as it was.
TEST_P(WriteRangeAsFileClosing, WithAFailureIsAWriteErrorOfTheFile) {
    TempFolder folder;
    if (GetParam().existing) test::WriteFileBytes(folder / "out.data", Bytes(10, 0xEE));
    auto source = SourceWith(folder, CountingBytes(100));
    {
        const test::ClosesFail closesFail;
        EXPECT_EQ(ErrorText([&] { WriteRangeAsFile(source, 0, 10, folder / "out.data", nullptr); }),
                  "Cannot write \"" + (folder.Path() / "out.data").string() + "\". " + std::strerror(EIO));
    }
    ExpectAsBefore(folder, GetParam().existing);
}

INSTANTIATE_TEST_SUITE_P(Rows, WriteRangeAsFileClosing, testing::ValuesIn(ExistingRows), test::RowName());

// While it lives, no file of the process grows past `bytes`: a write beyond is refused (EFBIG),
// as on a full disk, instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int);
};

struct RefusedWriteRow {
    const char* name;
    bool existing;
    int32_t count;
};

class WriteRangeAsFileWriting : public testing::TestWithParam<RefusedWriteRow> {};

// A file left short would pass for a complete copy, and an import would take it as the entry's
// data: a write the file does not take leaves the name as it was, and says why.
TEST_P(WriteRangeAsFileWriting, ThatIsRefusedIsAWriteErrorOfTheFile) {
    TempFolder folder;
    if (GetParam().existing) test::WriteFileBytes(folder / "out.data", Bytes(10, 0xEE));
    auto source = SourceWith(folder, CountingBytes(static_cast<std::size_t>(GetParam().count)));
    {
        const FileSizeLimit limit(100000);
        EXPECT_EQ(ErrorText([&] { WriteRangeAsFile(source, 0, GetParam().count, folder / "out.data", nullptr); }),
                  "Cannot write \"" + (folder.Path() / "out.data").string() + "\". " + std::strerror(EFBIG));
    }
    ExpectAsBefore(folder, GetParam().existing);
}

const RefusedWriteRow RefusedWrites[] = {
    {"PieceByPiece", false, 300000},
    {"PieceByPieceOverAnExistingFile", true, 300000},
    {"CopiedByTheOS", false, 2 * MiB},
};
INSTANTIATE_TEST_SUITE_P(Rows, WriteRangeAsFileWriting, testing::ValuesIn(RefusedWrites), test::RowName());
#endif

}  // namespace
}  // namespace kestrin
