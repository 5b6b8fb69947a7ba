/*
 * Pins down the behaviour of memory and file streams at their edges. Read comes up short without
 * failing, while ReadBuffer throws when bytes run out. Writing past the end zero-fills the gap,
 * and CopyFrom with a count of zero or below copies the whole source. The file tests cover Create
 * replacing what stands at a path, OpenIfFile opening only regular files, and error texts naming
 * the full path and the OS reason. CreateBeside is shown to make files with fresh names, and
 * IsNamedBy to tell the open file by its identity rather than its content.
 */
#include "streams/stream.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/error.h"
#include "tests/support/os_errors.h"
#include "tests/support/memory_stream.h"
#include "fixtures/temp_folder.h"

namespace kestrin {
namespace {

using test::Bytes;
using test::ContentOf;
using test::CountingBytes;
using test::MemoryWith;
using test::TempFolder;

TEST(MemoryStream, PlainReadComesUpShortWithoutFailing) {
    auto stream = MemoryWith(CountingBytes(10));
    stream.SetPosition(6);
    Bytes buffer(8, 0xEE);
    // From position 6 of 10, only 4 of the 8 bytes asked for exist. Read returns 4 and leaves the
    // rest of the buffer untouched, and a second read at the end returns 0.
    EXPECT_EQ(stream.Read(buffer.data(), 8), 4);
    EXPECT_EQ(buffer, (Bytes{6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(stream.Read(buffer.data(), 8), 0);
}

TEST(MemoryStream, ReadsNothingBeforeTheStartOrBehindTheEnd) {
    auto stream = MemoryWith(CountingBytes(10));
    Bytes buffer(4);
    // Both negative positions and positions far past the end (2^40) just read 0, without an error.
    for (int64_t position : {int64_t{-1}, int64_t{-100000}, int64_t{10}, int64_t{1} << 40}) {
        stream.SetPosition(position);
        EXPECT_EQ(stream.Read(buffer.data(), 4), 0) << position;
    }
}

TEST(MemoryStream, ReadBufferFailsWhenTheBytesRunOut) {
    auto stream = MemoryWith(CountingBytes(10));
    stream.SetPosition(7);
    Bytes buffer(4);
    try {
        // From position 7, only 3 of the 4 bytes exist, so ReadBuffer throws instead of returning
        // a short count.
        stream.ReadBuffer(buffer.data(), 4);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Stream read error");
    }
}

TEST(MemoryStream, WritingBehindTheEndLeavesZeros) {
    TMemoryStream stream;
    stream.SetPosition(3);
    const uint8_t value = 0xAB;
    // One byte at position 3 of an empty stream grows it to size 4, with zeros at 0 to 2.
    stream.WriteBuffer(&value, 1);
    EXPECT_EQ(stream.Size(), 4);
    EXPECT_EQ(stream.Position(), 4);
    EXPECT_EQ(ContentOf(stream), (Bytes{0, 0, 0, 0xAB}));
}

TEST(MemoryStream, WriteBeforeTheStartFails) {
    TMemoryStream stream;
    stream.SetPosition(-1);
    const uint8_t value = 1;
    // A negative position cannot be filled with zeros, so the write throws.
    EXPECT_THROW(stream.WriteBuffer(&value, 1), Error);
}

TEST(Stream, CopyFromWithCountZeroOrBelowCopiesTheWholeSourceFromItsStart) {
    for (int64_t count : {int64_t{0}, int64_t{-5}}) {
        auto source = MemoryWith(CountingBytes(100000));
        source.SetPosition(500);
        TMemoryStream destination;
        // A count of 0 or below ignores the source position 500 and copies from 0, returning the
        // full 100000.
        EXPECT_EQ(destination.CopyFrom(source, count), 100000);
        EXPECT_EQ(ContentOf(destination), CountingBytes(100000));
    }
}

TEST(Stream, CopyFromCopiesFromTheSourcePosition) {
    auto source = MemoryWith(CountingBytes(100));
    source.SetPosition(10);
    TMemoryStream destination;
    EXPECT_EQ(destination.CopyFrom(source, 5), 5);
    EXPECT_EQ(ContentOf(destination), (Bytes{10, 11, 12, 13, 14}));
    // A positive count starts at the source's position (10) and advances it by the count, to 15.
    EXPECT_EQ(source.Position(), 15);
}

TEST(FileStream, CreateWritesAndOpenReadsBack) {
    TempFolder folder;
    const auto path = folder / "data.bin";
    {
        TFileStream file(path, TFileStream::Mode::Create);
        // Writing at position 2 of a new file leaves two zero bytes in front, so the file size
        // becomes 5.
        file.SetPosition(2);
        const Bytes bytes{1, 2, 3};
        file.WriteBuffer(bytes.data(), 3);
    }
    TFileStream file(path, TFileStream::Mode::OpenRead);
    EXPECT_EQ(file.Size(), 5);
    Bytes buffer(8, 0xEE);
    EXPECT_EQ(file.Read(buffer.data(), 8), 5);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{0, 0, 1, 2, 3}));
}

TEST(FileStream, CreateReplacesAnExistingFile) {
    TempFolder folder;
    const auto path = folder / "data.bin";
    test::WriteFileBytes(path, CountingBytes(50));
    { TFileStream file(path, TFileStream::Mode::Create); }
    EXPECT_TRUE(test::ReadFileBytes(path).empty());
}

TEST(FileStream, ReadsNothingAtANegativePosition) {
    TempFolder folder;
    const auto path = folder / "data.bin";
    test::WriteFileBytes(path, CountingBytes(50));
    TFileStream file(path, TFileStream::Mode::OpenRead);
    file.SetPosition(-8);
    Bytes buffer(4);
    EXPECT_EQ(file.Read(buffer.data(), 4), 0);
}

// A link is never followed, whatever it leads to.
TEST(FileStream, OpenIfFileOpensOnlyARegularFile) {
    TempFolder folder;
    const auto path = folder / "data.bin";
    test::WriteFileBytes(path, CountingBytes(50));
    std::filesystem::create_directory(folder.path() / "folder.bin");
    // Refused cases include a missing file, a folder, a path under a regular file and a path in a
    // missing folder.
    std::vector<std::string> noFile = {"missing.bin", "folder.bin", "data.bin/inside.bin", "missing/inside.bin"};
#ifndef _WIN32
    std::filesystem::create_symlink(path, folder.path() / "link.bin");
    std::filesystem::create_symlink(folder.path() / "gone.bin", folder.path() / "dangling.bin");
    ASSERT_EQ(::mkfifo((folder / "pipe.bin").c_str(), 0600), 0);
    // Off Windows, symbolic links (even to a regular file), dangling links and FIFOs are refused
    // too.
    noFile.insert(noFile.end(), {"link.bin", "dangling.bin", "pipe.bin"});
#endif
    // OpenIfFile returns an empty optional for each of these rather than throwing.
    for (const auto& name : noFile) EXPECT_FALSE(TFileStream::OpenIfFile(folder / name).has_value()) << name;

    auto file = TFileStream::OpenIfFile(path);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->Size(), 50);
    Bytes buffer(60);
    EXPECT_EQ(file->Read(buffer.data(), 60), 50);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 50), CountingBytes(50));
}

// Returns the Error text thrown by the constructor, or "no error" when opening succeeds.
std::string ErrorOf(const std::string& path, TFileStream::Mode mode) {
    try {
        TFileStream file(path, mode);
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

TEST(FileStream, FailuresNameTheFullPathAndTheReason) {
    TempFolder folder;
    const auto cwd = std::filesystem::current_path();
    // Makes the relative paths below resolve inside the folder, so the message can be checked to
    // show the absolute path.
    std::filesystem::current_path(folder.path());
    const auto full = (folder.path() / "missing" / "x.bin").string();
    struct Case {
        std::string path;
        TFileStream::Mode mode;
        std::string expected;
    };
    // The first case, written with a backslash, is expected to give the same full path as the
    // slash case. The last case opens the folder itself as a file.
    const Case cases[] = {
        {"missing\\x.bin", TFileStream::Mode::OpenRead,
         "Cannot open file \"" + full + "\". " + test::OsFailureText(test::OsFailure::MissingFolder)},
        {"missing/x.bin", TFileStream::Mode::Create,
         "Cannot create file \"" + full + "\". " + test::OsFailureText(test::OsFailure::MissingFolder)},
        {folder.path().string(), TFileStream::Mode::OpenRead,
         "Cannot open file \"" + folder.path().string() + "\". " + test::OsFailureText(test::OsFailure::FolderAsFile)},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.path, c.mode), c.expected) << c.path;
    // Puts the working folder back before the temporary folder is removed. EXPECT failures do not
    // stop the test, so this line always runs.
    std::filesystem::current_path(cwd);
}

// Each call has a name of its own, beside the target, and the permissions of any new file.
TEST(FileStream, CreateBesideMakesANewFileOfItsOwnNameEachTime) {
    TempFolder folder;
    const std::string target = folder / "game.forge.NEW";
    std::string first;
    std::string second;
    // The second argument receives the path the new file was given.
    auto one = TFileStream::CreateBeside(target, first);
    auto two = TFileStream::CreateBeside(target, second);
    EXPECT_NE(first, second);
    for (const auto& path : {first, second}) {
        EXPECT_EQ(std::filesystem::path(path).parent_path(), folder.path());
        EXPECT_EQ(std::filesystem::file_size(path), 0u);
    }
    // Only the temporaries are created; the target name stays free.
    EXPECT_FALSE(std::filesystem::exists(target));
#ifndef _WIN32
    // The umask can only be read by setting it, so it is set to 0 and then restored at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(first).permissions()), 0666 & ~mask);
#endif
}

TEST(FileStream, CreateBesideNamesTheTargetWhenItFails) {
    TempFolder folder;
    const std::string target = folder / "missing/game.forge.NEW";
    std::string path;
    try {
        // The error is expected to name the target, not the temporary path.
        TFileStream::CreateBeside(target, path);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" +
                                                 (folder.path() / "missing" / "game.forge.NEW").string() + "\". " +
                                                 test::OsFailureText(test::OsFailure::MissingFolder));
    }
}

TEST(FileStream, IsNamedByTellsTheOpenFileByItsNameOnly) {
    TempFolder folder;
    test::WriteFileBytes(folder / "data.bin", CountingBytes(5));
    test::WriteFileBytes(folder / "copy.bin", CountingBytes(5));
    TFileStream file(folder / "data.bin", TFileStream::Mode::OpenRead);
    EXPECT_TRUE(file.IsNamedBy(folder / "data.bin"));
    EXPECT_FALSE(file.IsNamedBy(folder / "copy.bin"));
    EXPECT_FALSE(file.IsNamedBy(folder / "missing.bin"));
    // A hard link names the same file, so it counts even though it is another name. A copy with
    // equal bytes does not.
    std::filesystem::create_hard_link(folder / "data.bin", folder / "linked.bin");
    EXPECT_TRUE(file.IsNamedBy(folder / "linked.bin"));
#ifndef _WIN32
    // Replacing a symbolic link removes the link, not the file it leads to.
    std::filesystem::create_symlink(folder / "data.bin", folder / "symlink.bin");
    // IsNamedBy is false for a symbolic link to the same file.
    EXPECT_FALSE(file.IsNamedBy(folder / "symlink.bin"));
#endif
}

#ifndef _WIN32
TEST(FileStream, CreateReplacesALinkInsteadOfWritingThroughIt) {
    TempFolder folder;
    test::WriteFileBytes(folder / "victim.bin", CountingBytes(5));
    std::filesystem::create_symlink(folder / "victim.bin", folder / "data.bin");
    {
        // Create at a symbolic link replaces the link with a regular file. The file the link led
        // to keeps its 5 bytes.
        TFileStream file(folder / "data.bin", TFileStream::Mode::Create);
        file.WriteBuffer(CountingBytes(3, 9).data(), 3);
        file.Close();
    }
    EXPECT_EQ(test::ReadFileBytes(folder / "victim.bin"), CountingBytes(5));
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "data.bin"));
    EXPECT_EQ(test::ReadFileBytes(folder / "data.bin"), CountingBytes(3, 9));
}
#endif

}  // namespace
}  // namespace kestrin
