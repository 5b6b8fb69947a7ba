#include "streams/file_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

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

class CopyFileRangeOf : public testing::TestWithParam<RangeRow> {};

// A copy between two files ends as a copy piece by piece through a buffer does, whether the OS
// copies it (1 MiB and more) or not: the same bytes where they should be, the same positions,
// and, when the source ends inside the range, the whole pieces in front of its end, then the
// read error.
TEST_P(CopyFileRangeOf, EndsAsACopyPieceByPiece) {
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
        EXPECT_EQ(ErrorText([&] { CopyFileRange(destination, source, row.position, row.count); }),
                  whole ? "no error" : "Stream read error");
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
    {"LargeRangeRunningPastTheEnd", 3 * MiB + 100, 50, 4 * MiB, (3 * MiB + 50) / P * P},
    {"LessThanAPieceLeft", 900, 100, 1000, 0},
    {"StartPastTheEnd", MiB, 2 * MiB, 10, 0},
    {"LargeRangeStartingPastTheEnd", MiB, 2 * MiB, 2 * MiB, 0},
    {"StartBeforeTheBeginning", MiB, -5, 10, 0},
    {"LargeRangeStartingBeforeTheBeginning", 3 * MiB, -5, 2 * MiB, 0},
};
INSTANTIATE_TEST_SUITE_P(Rows, CopyFileRangeOf, testing::ValuesIn(Ranges), test::RowName());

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

TEST(CopyFileRange, NegativeCountIsARangeErrorBeforeAnythingIsCopied) {
    TwoFiles files(100);
    EXPECT_EQ(ErrorText([&] { CopyFileRange(files.destination, files.source, 0, -1); }), "Range check error");
    EXPECT_EQ(files.destination.Size(), 0);
}

struct RefusingDestinationRow {
    const char* name;
    int64_t count;
};

class CopyFileRangeIntoARefusingFile : public testing::TestWithParam<RefusingDestinationRow> {};

TEST_P(CopyFileRangeIntoARefusingFile, IsAWriteError) {
    TwoFiles files(2 * MiB);
    files.destination.SetPosition(-1);  // a file takes no bytes before its start
    EXPECT_THROW(CopyFileRange(files.destination, files.source, 0, GetParam().count), WriteError);
    EXPECT_EQ(files.destination.Size(), 0);
}

const RefusingDestinationRow RefusingDestinations[] = {{"SmallRange", 100000}, {"LargeRange", 2 * MiB}};
INSTANTIATE_TEST_SUITE_P(Rows, CopyFileRangeIntoARefusingFile, testing::ValuesIn(RefusingDestinations),
                         test::RowName());

#ifndef _WIN32
// A source cut short after it was opened: the OS cannot read the mapped pages past its new end,
// and the copy reports a read error instead of the process ending on SIGBUS. What was copied
// before is the source's own bytes.
TEST(CopyFileRange, SourceCutShortWhileOpenIsAReadError) {
    TwoFiles files(4 * MiB);
    fs::resize_file(files.folder.Path() / "source", MiB + 100);
    EXPECT_THROW(CopyFileRange(files.destination, files.source, 0, 4 * MiB), ReadError);
    files.destination.Close();
    const auto copied = test::ReadFileBytes(files.folder.Path() / "copy");
    EXPECT_LE(copied.size(), static_cast<std::size_t>(MiB + 100));
    EXPECT_TRUE(test::SameBytes(copied, CountingBytes(copied.size())));
}
#endif

// What stands at the output name may be replaced.
void AnyReplaced() {}

TEST(ExtractToFile, WritesTheRangeAsAFile) {
    TempFolder folder;
    auto source = SourceWith(folder, CountingBytes(300));
    ExtractToFile(source, 250, 40, folder / "out.data", AnyReplaced);
    EXPECT_EQ(test::ReadFileBytes(folder / "out.data"), CountingBytes(40, 250));
}

// Only a name that is taken asks before what stands there is replaced; a refusal leaves it.
TEST(ExtractToFile, AsksBeforeReplacingOnlyWhatStandsAtTheName) {
    TempFolder folder;
    auto source = SourceWith(folder, CountingBytes(300));
    int asked = 0;
    const auto refuse = [&] {
        ++asked;
        throw Error("refused");
    };
    ExtractToFile(source, 0, 10, folder / "new.data", refuse);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(test::ReadFileBytes(folder / "new.data"), CountingBytes(10));
    EXPECT_EQ(ErrorText([&] { ExtractToFile(source, 20, 10, folder / "new.data", refuse); }), "refused");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(test::ReadFileBytes(folder / "new.data"), CountingBytes(10));
}

struct NoBytesRow {
    const char* name;
    int32_t count;
};

class ExtractToFileOfNoBytes : public testing::TestWithParam<NoBytesRow> {};

TEST_P(ExtractToFileOfNoBytes, ReplacesTheFileWithAnEmptyOne) {
    TempFolder folder;
    test::WriteFileBytes(folder / "out.data", CountingBytes(20));
    auto source = SourceWith(folder, CountingBytes(100));
    ExtractToFile(source, 10, GetParam().count, folder / "out.data", AnyReplaced);
    EXPECT_TRUE(test::ReadFileBytes(folder / "out.data").empty());
}

const NoBytesRow NoBytes[] = {{"Zero", 0}, {"Negative", -7}, {"Smallest", std::numeric_limits<int32_t>::min()}};
INSTANTIATE_TEST_SUITE_P(Rows, ExtractToFileOfNoBytes, testing::ValuesIn(NoBytes), test::RowName());

struct ShortSourceRow {
    const char* name;
    bool existing;  // a file of that name is there before
    std::size_t available;
    int64_t position;
    int32_t count;
    std::size_t kept;
};

class ExtractToFileFromAShortSource : public testing::TestWithParam<ShortSourceRow> {};

// An existing file is replaced by a new one, never written into: either way the file ends with
// the whole pieces read, and the read error passes on.
TEST_P(ExtractToFileFromAShortSource, KeepsTheWholePiecesReadThenFails) {
    const auto& row = GetParam();
    TempFolder folder;
    if (row.existing) test::WriteFileBytes(folder / "out.data", Bytes(500000, 0xEE));
    auto source = SourceWith(folder, CountingBytes(row.available));
    EXPECT_EQ(ErrorText([&] { ExtractToFile(source, row.position, row.count, folder / "out.data", AnyReplaced); }),
              "Stream read error");
    const auto from = static_cast<std::size_t>(std::min<int64_t>(row.position, static_cast<int64_t>(row.available)));
    EXPECT_TRUE(test::SameBytes(test::ReadFileBytes(folder / "out.data"), CountingBytes(row.kept, static_cast<uint8_t>(from))));
}

const ShortSourceRow ShortSources[] = {
    {"TwoWholePieces", false, 130000, 0, 150000, 2 * P},
    {"TwoWholePiecesOverAnExistingFile", true, 130000, 0, 150000, 2 * P},
    {"FourWholePieces", false, 300000, 0, 400000, 4 * P},
    {"FromPastTheEnd", false, 130000, 200000, 10, 0},
    {"LargeRangeRunningPastTheEnd", false, 2 * MiB, 1000, 3 * MiB, (2 * MiB - 1000) / P * P},
};
INSTANTIATE_TEST_SUITE_P(Rows, ExtractToFileFromAShortSource, testing::ValuesIn(ShortSources), test::RowName());

TEST(ExtractToFile, CreateErrorNamesTheFullPath) {
    TempFolder folder;
    auto source = SourceWith(folder, CountingBytes(100));
    EXPECT_EQ(ErrorText([&] { ExtractToFile(source, 0, 10, folder / "missing/out.data", AnyReplaced); }),
              "Cannot create file \"" + (folder.Path() / "missing" / "out.data").string() + "\". " +
                  test::OsFailureText(test::OsFailure::MissingFolder));
}

#ifndef _WIN32
// POSIX only: the OS's refusals come through the linker's seam for close() (failing_close.h) and
// through a file size limit, which Windows has not.

struct ExistingRow {
    const char* name;
    bool existing;  // a complete file of that name is there before
};

const ExistingRow ExistingRows[] = {{"NewFile", false}, {"ExistingFile", true}};

class ExtractToFileClosing : public testing::TestWithParam<ExistingRow> {};

// Bytes lost at the close leave no file that could pass for a complete one, also where an
// earlier file of that name was complete.
TEST_P(ExtractToFileClosing, WithAFailureIsAWriteErrorAndRemovesTheFile) {
    TempFolder folder;
    if (GetParam().existing) test::WriteFileBytes(folder / "out.data", CountingBytes(10));
    auto source = SourceWith(folder, CountingBytes(100));
    {
        const test::ClosesFail closesFail;
        EXPECT_THROW(ExtractToFile(source, 0, 10, folder / "out.data", AnyReplaced), WriteError);
    }
    EXPECT_EQ(test::FolderNames(folder.Path()), std::vector<std::string>{"source"});
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtractToFileClosing, testing::ValuesIn(ExistingRows), test::RowName());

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

class ExtractToFileWriting : public testing::TestWithParam<RefusedWriteRow> {};

// A file left short would pass for a complete copy, and an import would take it as the entry's
// data: a write the file does not take removes it.
TEST_P(ExtractToFileWriting, ThatIsRefusedIsAWriteErrorAndRemovesTheFile) {
    TempFolder folder;
    if (GetParam().existing) test::WriteFileBytes(folder / "out.data", CountingBytes(10));
    auto source = SourceWith(folder, CountingBytes(static_cast<std::size_t>(GetParam().count)));
    {
        const FileSizeLimit limit(100000);
        EXPECT_THROW(ExtractToFile(source, 0, GetParam().count, folder / "out.data", AnyReplaced), WriteError);
    }
    EXPECT_EQ(test::FolderNames(folder.Path()), std::vector<std::string>{"source"});
}

const RefusedWriteRow RefusedWrites[] = {
    {"PieceByPiece", false, 300000},
    {"PieceByPieceOverAnExistingFile", true, 300000},
    {"CopiedByTheOS", false, 2 * MiB},
};
INSTANTIATE_TEST_SUITE_P(Rows, ExtractToFileWriting, testing::ValuesIn(RefusedWrites), test::RowName());
#endif

}  // namespace
}  // namespace kestrin
