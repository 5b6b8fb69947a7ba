/*
 * Tests FileStream reading, writing and opening, each on files made in a fresh TempFolder. A plain
 * Read returns how many bytes it got, possibly fewer than asked or none, while ReadExact throws a
 * FileError whose message names the path and where the file ended. Create empties or replaces what
 * is at the name. OpenIfFile gives an empty optional for anything but a regular file. IsNamedBy
 * matches the open file itself rather than its contents. Open failures must show the full path
 * even when the stream was given a relative one.
 */
#include "streams/file_stream.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "fixtures/temp_folder.h"
#include "platform/error.h"
#include "tests/support/error_text.h"
#include "tests/support/os_errors.h"
#include "tests/support/row_name.h"

namespace kestrin {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;
using test::Bytes;
using test::CountingBytes;
using test::ErrorText;
using test::TempFolder;

// A file of ten counting bytes, open for reading.
struct TenBytes {
    // The folder must stay declared before the file: members are built in declaration order, so
    // Open writes "ten" into a folder that already exists.
    TempFolder folder;
    FileStream file = Open(folder);

    static FileStream Open(const TempFolder& folder) {
        test::WriteFileBytes(folder / "ten", CountingBytes(10));
        return FileStream(folder / "ten", FileStream::Mode::OpenRead);
    }
};

TEST(FileStream, PlainReadComesUpShortWithoutFailing) {
    TenBytes ten;
    ten.file.SetPosition(6);
    Bytes buffer(8, 0xEE);
    // From position 6 only bytes 6 to 9 remain, so four arrive and the last four slots keep their
    // 0xEE filler, proving Read writes nothing past what it got.
    EXPECT_EQ(ten.file.Read(buffer.data(), 8), 4);
    EXPECT_EQ(buffer, (Bytes{6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(ten.file.Position(), 10);
    // At the end, a plain Read returns 0 instead of throwing.
    EXPECT_EQ(ten.file.Read(buffer.data(), 8), 0);
}

struct PositionRow {
    const char* name;
    int64_t position;
};

class FileStreamAt : public testing::TestWithParam<PositionRow> {};

// A position before the start or behind the end is allowed; nothing is there to read.
TEST_P(FileStreamAt, ReadsNothingOutsideTheFile) {
    TenBytes ten;
    // The PastFourGiB row is 2^40, which needs more than 32 bits; reading the same value back from
    // Position shows the offset is kept at full width.
    ten.file.SetPosition(GetParam().position);
    Bytes buffer(4, 0xEE);
    EXPECT_EQ(ten.file.Read(buffer.data(), 4), 0);
    EXPECT_EQ(buffer, Bytes(4, 0xEE));
    EXPECT_EQ(ten.file.Position(), GetParam().position);
    // With nothing there, even a one-byte ReadExact must throw.
    EXPECT_THROW(ten.file.ReadExact(buffer.data(), 1), FileError);
}

const PositionRow OutsidePositions[] = {
    {"JustBeforeTheStart", -1},
    {"FarBeforeTheStart", -100000},
    {"AtTheEnd", 10},
    {"PastFourGiB", int64_t{1} << 40},
};
INSTANTIATE_TEST_SUITE_P(Rows, FileStreamAt, testing::ValuesIn(OutsidePositions), test::RowName());

TEST(FileStream, ReadExactFailsWhenTheBytesRunOut) {
    TenBytes ten;
    ten.file.SetPosition(7);
    Bytes buffer(4);
    // From position 7 only three of the four asked bytes exist, so the message reports the file
    // ending at 10.
    EXPECT_EQ(ErrorText([&] { ten.file.ReadExact(buffer.data(), 4); }),
              "Cannot read \"" + (ten.folder.Path() / "ten").string() + "\". " + test::EndsAt(10));
    // The position is set again so the check does not depend on where the failed read left it; the
    // stream must still be usable after the throw.
    ten.file.SetPosition(6);
    ten.file.ReadExact(buffer.data(), 4);
    EXPECT_EQ(buffer, (Bytes{6, 7, 8, 9}));
    EXPECT_EQ(ten.file.Position(), 10);
}

TEST(FileStream, NoBytesAskedMoveNothing) {
    TenBytes ten;
    Bytes buffer(1, 0xEE);
    // Zero and negative counts are both treated as nothing to do: Read returns 0, ReadExact does
    // not throw, and neither moves the position or touches the buffer.
    for (const int64_t count : {int64_t{0}, int64_t{-1}}) {
        EXPECT_EQ(ten.file.Read(buffer.data(), count), 0) << count;
        ten.file.ReadExact(buffer.data(), count);
    }
    EXPECT_EQ(ten.file.Position(), 0);
    EXPECT_EQ(buffer, Bytes(1, 0xEE));
}

TEST(FileStream, CreateWritesAndOpenReadsBack) {
    TempFolder folder;
    const auto path = folder / "data.bin";
    {
        FileStream file(path, FileStream::Mode::Create);
        EXPECT_EQ(file.Size(), 0);
        // On an empty file, position 2 leaves a two-byte gap before the three written bytes, so
        // the size becomes 5.
        file.SetPosition(2);
        const Bytes bytes{1, 2, 3};
        file.WriteExact(bytes.data(), 3);
        EXPECT_EQ(file.Position(), 5);
        EXPECT_EQ(file.Size(), 5);
        file.Close();
    }
    FileStream file(path, FileStream::Mode::OpenRead);
    EXPECT_EQ(file.Size(), 5);
    Bytes buffer(8, 0xEE);
    EXPECT_EQ(file.Read(buffer.data(), 8), 5);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{0, 0, 1, 2, 3}))
        << "written behind the end: zeros first";
}

// A file takes no bytes before its start: the plain write reports the refusal, the exact one
// raises the file's Write error.
TEST(FileStream, WriteBeforeTheStartIsRefused) {
    TempFolder folder;
    FileStream file(folder / "data.bin", FileStream::Mode::Create);
    file.SetPosition(-1);
    const uint8_t value = 1;
    // The plain Write signals refusal with a negative result instead of throwing.
    EXPECT_LT(file.Write(&value, 1), 0);
    try {
        file.WriteExact(&value, 1);
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Action(), FileAction::Write);
        EXPECT_EQ(error.Path(), (folder.Path() / "data.bin").string());
    }
    // A zero count returns 0 even at position -1, so the refusal only applies when bytes are
    // actually written.
    EXPECT_EQ(file.Write(&value, 0), 0) << "nothing to write is no refusal";
    EXPECT_EQ(file.Size(), 0);
}

TEST(FileStream, CreateReplacesAnExistingFile) {
    TempFolder folder;
    const auto path = folder / "data.bin";
    test::WriteFileBytes(path, CountingBytes(50));
    { FileStream file(path, FileStream::Mode::Create); }
    EXPECT_TRUE(test::ReadFileBytes(path).empty());
}

struct OpenIfFileRow {
    const char* name;
    std::string path;  // inside the test's folder, which holds the file data.bin and the folder folder.bin
};

class OpenIfFileOf : public testing::TestWithParam<OpenIfFileRow> {};

// Anything but a regular file at the name opens nothing; a link is never followed.
TEST_P(OpenIfFileOf, OpensNothing) {
    TempFolder folder;
    test::WriteFileBytes(folder / "data.bin", CountingBytes(50));
    fs::create_directory(folder.Path() / "folder.bin");
#ifndef _WIN32
    // Two links are made: one leads to data.bin and one leads to a name that does not exist.
    fs::create_symlink(folder.Path() / "data.bin", folder.Path() / "link.bin");
    fs::create_symlink(folder.Path() / "gone.bin", folder.Path() / "dangling.bin");
    // ASSERT stops the test here if the pipe cannot be made, because the NamedPipe row would
    // otherwise test a missing name.
    ASSERT_EQ(::mkfifo((folder / "pipe.bin").c_str(), 0600), 0);
#endif
    // Every row names one of the entries made above, or a path through them; none of them may
    // open.
    EXPECT_FALSE(FileStream::OpenIfFile(folder / GetParam().path).has_value());
}

const OpenIfFileRow NoFiles[] = {
    {"MissingName", "missing.bin"},
    {"Folder", "folder.bin"},
    {"InsideAFile", "data.bin/inside.bin"},
    {"InsideAMissingFolder", "missing/inside.bin"},
#ifndef _WIN32
    {"LinkToAFile", "link.bin"},
    {"DanglingLink", "dangling.bin"},
    {"NamedPipe", "pipe.bin"},
#endif
};
INSTANTIATE_TEST_SUITE_P(Rows, OpenIfFileOf, testing::ValuesIn(NoFiles), test::RowName());

TEST(FileStream, OpenIfFileOpensARegularFile) {
    TempFolder folder;
    test::WriteFileBytes(folder / "data.bin", CountingBytes(50));
    auto file = FileStream::OpenIfFile(folder / "data.bin");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->Size(), 50);
    Bytes buffer(60);
    // Asking for 60 bytes of a 50-byte file returns 50, the same short-read rule as for ten bytes.
    EXPECT_EQ(file->Read(buffer.data(), 60), 50);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 50), CountingBytes(50));
}

struct OpenFailureRow {
    const char* name;
    std::string path;  // relative to the test's folder, the working folder
    FileStream::Mode mode;
    std::string shownPath;  // relative to the folder, "/" between its parts
    test::OsFailure failure;
    const char* what;
};

class FileStreamFailure : public testing::TestWithParam<OpenFailureRow> {};

// The message names the full path and the OS's reason.
TEST_P(FileStreamFailure, NamesTheFullPathAndTheReason) {
    const auto& row = GetParam();
    TempFolder folder;
    fs::create_directory(folder.Path() / "folder");
    const auto workingFolder = fs::current_path();
    // The working folder is switched so the row's relative path resolves inside the temp folder.
    // It is restored on the next line before any expectation runs, because ErrorText returns the
    // message instead of letting the exception escape.
    fs::current_path(folder.Path());
    const std::string error = ErrorText([&] { FileStream file(row.path, row.mode); });
    fs::current_path(workingFolder);
    // make_preferred turns the row's "/" into the platform separator, so the expected absolute
    // path matches what the message prints on Windows too.
    const auto shown = folder.Path() / fs::path(row.shownPath).make_preferred();
    // The row's relative path must appear in the message as the full path under the temp folder.
    EXPECT_EQ(error, std::string(row.what) + " \"" + shown.string() + "\". " + test::OsFailureText(row.failure));
}

const OpenFailureRow OpenFailures[] = {
    {"OpenInAMissingFolder", "missing/x.bin", FileStream::Mode::OpenRead, "missing/x.bin",
     test::OsFailure::MissingFolder, "Cannot open file"},
    {"CreateInAMissingFolder", "missing/x.bin", FileStream::Mode::Create, "missing/x.bin",
     test::OsFailure::MissingFolder, "Cannot create file"},
    {"OpenAFolder", "folder", FileStream::Mode::OpenRead, "folder", test::OsFailure::FolderAsFile, "Cannot open file"},
    {"CreateOverAFolder", "folder", FileStream::Mode::Create, "folder", test::OsFailure::FolderAsFile,
     "Cannot create file"},
#ifdef _WIN32
    {"BackslashSeparates", "missing\\x.bin", FileStream::Mode::OpenRead, "missing\\x.bin",
     test::OsFailure::MissingFolder, "Cannot open file"},
#else
    // "\" is an ordinary character of a POSIX name: one file, missing from the working folder.
    {"BackslashIsPartOfTheName", "missing\\x.bin", FileStream::Mode::OpenRead, "missing\\x.bin",
     test::OsFailure::MissingFolder, "Cannot open file"},
#endif
};
INSTANTIATE_TEST_SUITE_P(Rows, FileStreamFailure, testing::ValuesIn(OpenFailures), test::RowName());

TEST(FileStream, IsNamedByTellsTheOpenFileByItsNameOnly) {
    TempFolder folder;
    test::WriteFileBytes(folder / "data.bin", CountingBytes(5));
    test::WriteFileBytes(folder / "copy.bin", CountingBytes(5));
    FileStream file(folder / "data.bin", FileStream::Mode::OpenRead);
    EXPECT_TRUE(file.IsNamedBy(folder / "data.bin"));
    // copy.bin has the same five bytes yet is not the open file, so the check is about file
    // identity, not content.
    EXPECT_FALSE(file.IsNamedBy(folder / "copy.bin"));
    EXPECT_FALSE(file.IsNamedBy(folder / "missing.bin"));
    fs::create_hard_link(folder / "data.bin", folder / "linked.bin");
    // A hard link is another name for the same file, so replacing linked.bin would also replace
    // the open file.
    EXPECT_TRUE(file.IsNamedBy(folder / "linked.bin"));
#ifndef _WIN32
    // Replacing a symbolic link removes the link, not the file it leads to.
    fs::create_symlink(folder / "data.bin", folder / "symlink.bin");
    EXPECT_FALSE(file.IsNamedBy(folder / "symlink.bin"));
#endif
}

#ifndef _WIN32
TEST(FileStream, CreateReplacesALinkInsteadOfWritingThroughIt) {
    TempFolder folder;
    test::WriteFileBytes(folder / "victim.bin", CountingBytes(5));
    fs::create_symlink(folder / "victim.bin", folder / "data.bin");
    {
        // Create at a name that is a symbolic link must put a new regular file at that name. The
        // file the link pointed to keeps its own five bytes.
        FileStream file(folder / "data.bin", FileStream::Mode::Create);
        file.WriteExact(CountingBytes(3, 9).data(), 3);
        file.Close();
    }
    EXPECT_EQ(test::ReadFileBytes(folder / "victim.bin"), CountingBytes(5));
    EXPECT_FALSE(fs::is_symlink(folder / "data.bin"));
    EXPECT_EQ(test::ReadFileBytes(folder / "data.bin"), CountingBytes(3, 9));
}
#endif

}  // namespace
}  // namespace kestrin
