/*
 * Exercises the helpers that copy ranges between streams, save ranges as files, and read and write
 * little-endian integers. Each test builds its sources with MemoryWith or SourceWith, runs one
 * helper, and compares the resulting bytes, positions or error text. PieceRecorder stands in as a
 * destination that records the size of each write, or as a source that counts reads and yields
 * nothing. The copy tests show data moving in pieces of at most 61440 bytes. A short source keeps
 * the whole pieces already written and then fails with "Stream read error".
 */
#include "streams/stream_helper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/error.h"
#include "platform/file.h"
#include "tests/support/os_errors.h"
#include "tests/support/memory_stream.h"
#include "tests/support/error_text.h"
#include "fixtures/temp_folder.h"

namespace kestrin {
namespace {

using test::Bytes;
using test::ContentOf;
using test::CountingBytes;
using test::ErrorText;
using test::MemoryWith;
using test::TempFolder;

// Remembers the size of every write, so that the pieces of a copy can be seen.
class PieceRecorder final : public TStream {
public:
    // The count of each Write call, in call order, so tests can compare the pieces a copy was
    // split into.
    std::vector<int64_t> writes;
    // Counts Read calls, so a test can show that a check failed before any byte was read.
    int64_t reads = 0;

    int64_t Size() const override { return 0; }
    // Always returns 0, so as a source it yields no bytes at all.
    int64_t Read(void*, int64_t) override {
        ++reads;
        return 0;
    }
    int64_t Write(const void*, int64_t count) override {
        writes.push_back(count);
        // Advances the position as a real stream would and accepts every byte offered.
        FPosition += count;
        return count;
    }
};

TEST(CopyFromAt, MovesPiecesOfAtMost61440Bytes) {
    struct Case {
        int64_t available;
        int64_t count;
        std::vector<int64_t> pieces;
        std::string error;
    };
    // 61441 bytes split as 61440 + 1. From 130000 available, two pieces take 122880 bytes, and the
    // third finds only 7120 of its 61440. The read then fails before a third write.
    const Case cases[] = {
        {100000, 0, {}, "no error"},
        {100000, 61440, {61440}, "no error"},
        {100000, 61441, {61440, 1}, "no error"},
        {130000, 150000, {61440, 61440}, "Stream read error"},
    };
    for (const auto& c : cases) {
        auto source = MemoryWith(Bytes(static_cast<std::size_t>(c.available)));
        PieceRecorder destination;
        // Starts at -1 and is checked only on success, because a throw leaves it unset.
        int64_t result = -1;
        EXPECT_EQ(ErrorText([&] { result = CopyFromAt(destination, source, 0, c.count); }), c.error) << c.count;
        EXPECT_EQ(destination.writes, c.pieces) << c.count;
        if (c.error == "no error") {
            EXPECT_EQ(result, c.count);
        }
    }
}

TEST(CopyFromAt, CopiesFromTheGivenPositionToTheCurrentOne) {
    auto source = MemoryWith(CountingBytes(200));
    source.SetPosition(3);
    TMemoryStream destination;
    destination.SetPosition(2);
    // Copies from position 100 whatever the source's earlier position (3) was, and writes at the
    // destination's position 2. The destination's first two bytes stay zero, and the source ends
    // at 100 + 4 = 104.
    EXPECT_EQ(CopyFromAt(destination, source, 100, 4), 4);
    EXPECT_EQ(ContentOf(destination), (Bytes{0, 0, 100, 101, 102, 103}));
    EXPECT_EQ(source.Position(), 104);
}

TEST(CopyFromAt, NegativeCountIsARangeErrorBeforeAnythingIsRead) {
    PieceRecorder source;
    TMemoryStream destination;
    // A count of -1 fails the range check before Read is ever called on the source.
    EXPECT_EQ(ErrorText([&] { CopyFromAt(destination, source, 0, -1); }), "Range check error");
    EXPECT_EQ(source.reads, 0);
    EXPECT_EQ(destination.Size(), 0);
}

TEST(CopyFromAt, ANegativePositionReadsLikeOnePastTheEnd) {
    auto source = MemoryWith(CountingBytes(100));
    TMemoryStream destination;
    // Position -10 is treated as a position with nothing to read, so the copy fails as a short
    // read.
    EXPECT_EQ(ErrorText([&] { CopyFromAt(destination, source, -10, 4); }), "Stream read error");
}

TEST(ExtractToStream, AppendsTheRangeAtTheDestinationPosition) {
    auto source = MemoryWith(CountingBytes(100));
    auto destination = MemoryWith(Bytes{9, 9});
    destination.SetPosition(2);
    // Writes at the destination's position 2, after the two 9s already there.
    ExtractToStream(source, destination, 50, 3);
    EXPECT_EQ(ContentOf(destination), (Bytes{9, 9, 50, 51, 52}));
}

TEST(ExtractToStream, CountOfZeroOrBelowCopiesNothing) {
    for (int32_t count : {0, -1}) {
        auto source = MemoryWith(CountingBytes(100));
        TMemoryStream destination;
        ExtractToStream(source, destination, 50, count);
        EXPECT_EQ(destination.Size(), 0) << count;
        // Even with nothing copied, the source is expected to end at position 50.
        EXPECT_EQ(source.Position(), 50) << count;
    }
}

// The file `source` in the folder, holding `bytes` and open for reading.
TFileStream SourceWith(const TempFolder& folder, const Bytes& bytes) {
    test::WriteFileBytes(folder / "source", bytes);
    // Writes the file first, then returns a read stream on it by value.
    return TFileStream(folder / "source", TFileStream::Mode::OpenRead);
}

TEST(ExtractToFile, WritesTheRangeAsAFile) {
    TempFolder folder;
    auto source = SourceWith(folder, CountingBytes(300));
    // The file holds the 40 source bytes that start at position 250.
    ExtractToFile(source, folder / "out.data", 250, 40);
    EXPECT_EQ(test::ReadFileBytes(folder / "out.data"), CountingBytes(40, 250));
}

TEST(ExtractToFile, CountOfZeroOrBelowReplacesTheFileWithAnEmptyOne) {
    for (int32_t count : {0, -7}) {
        TempFolder folder;
        test::WriteFileBytes(folder / "out.data", CountingBytes(20));
        auto source = SourceWith(folder, CountingBytes(100));
        // A count of 0 or below still creates the file, so the earlier 20 bytes are replaced by an
        // empty file.
        ExtractToFile(source, folder / "out.data", 10, count);
        EXPECT_TRUE(test::ReadFileBytes(folder / "out.data").empty()) << count;
    }
}

TEST(ExtractToFile, ShortSourceLeavesTheWholePiecesReadThenFails) {
    struct Case {
        std::size_t available;
        int64_t position;
        int32_t count;
        std::size_t kept;
    };
    // 130000 bytes from position 0 hold two whole pieces of a 150000-byte range, 300000 bytes
    // four of a 400000-byte range; past the end nothing is read at all.
    const Case cases[] = {{130000, 0, 150000, 2 * 61440}, {300000, 0, 400000, 4 * 61440}, {130000, 200000, 10, 0}};
    for (const auto& c : cases) {
        TempFolder folder;
        auto source = SourceWith(folder, CountingBytes(c.available));
        EXPECT_EQ(ErrorText([&] { ExtractToFile(source, folder / "out.data", c.position, c.count); }),
                  "Stream read error");
        // Because every case starts at position 0, the bytes kept are a prefix of the source. In
        // the past-the-end case, an empty file is still left.
        EXPECT_EQ(test::ReadFileBytes(folder / "out.data"), CountingBytes(c.kept)) << c.available;
    }
}

TEST(SaveBytesToFile, ReadsFromTheCurrentPosition) {
    TempFolder folder;
    auto source = SourceWith(folder, CountingBytes(100));
    source.SetPosition(90);
    // Unlike ExtractToFile, no position is given: the 10 bytes start where the source stands, at
    // 90.
    SaveBytesToFile(source, folder / "out.data", 10);
    EXPECT_EQ(test::ReadFileBytes(folder / "out.data"), CountingBytes(10, 90));
}

// An existing file is replaced by a new one, never written into: either way the file ends with
// the same bytes and the same failure.
TEST(SaveBytesToFile, NewAndExistingFilesEndAlike) {
    struct Case {
        bool existing;
        std::size_t available;
        std::size_t kept;
        const char* error;
    };
    const Case cases[] = {
        {false, 150000, 150000, "no error"},
        {true, 150000, 150000, "no error"},
        {false, 130000, 2 * 61440, "Stream read error"},
        {true, 130000, 2 * 61440, "Stream read error"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        // This earlier file is longer (200000 bytes) than anything saved. Any 0xEE tail in the
        // result would show it had been written into.
        if (c.existing) test::WriteFileBytes(folder / "out.data", Bytes(200000, 0xEE));
        auto source = SourceWith(folder, CountingBytes(c.available));
        EXPECT_EQ(ErrorText([&] { SaveBytesToFile(source, folder / "out.data", 150000); }), c.error);
        EXPECT_EQ(test::ReadFileBytes(folder / "out.data"), CountingBytes(c.kept))
            << c.existing << " " << c.available;
    }
}

TEST(SaveBytesToFile, CreateErrorNamesTheFullPath) {
    TempFolder folder;
    auto source = SourceWith(folder, CountingBytes(100));
    const auto path = folder / "missing/out.data";
    // The message carries the whole path, including the missing folder.
    EXPECT_EQ(ErrorText([&] { SaveBytesToFile(source, path, 10); }),
              "Cannot create file \"" + (folder.path() / "missing" / "out.data").string() + "\". " +
                  test::OsFailureText(test::OsFailure::MissingFolder));
}

// The bytes lost at the close leave no file that could pass for a complete one, also where an
// earlier file of that name was complete.
TEST(SaveBytesToFile, AFailedCloseIsAWriteErrorAndRemovesTheFile) {
    for (bool existing : {false, true}) {
        TempFolder folder;
        if (existing) test::WriteFileBytes(folder / "out.data", CountingBytes(10));
        auto source = SourceWith(folder, CountingBytes(100));
        {
            // While closesFail lives, closing the saved file fails. The block ends the failure
            // before the source is closed at the end of the iteration.
            platform::CloseFailureForTests closesFail;
            EXPECT_EQ(ErrorText([&] { SaveBytesToFile(source, folder / "out.data", 10); }), "Stream write error");
        }
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.data")) << existing;
    }
}

TEST(ReadInt32, ReadsLittleEndianAndAdvances) {
    // From position 1, the bytes 1D 00 00 00 read as 29 and FF FF FF FF as -1, ending at 1 + 4 + 4
    // = 9.
    auto stream = MemoryWith(Bytes{0xAA, 0x1D, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF});
    stream.SetPosition(1);
    int32_t value = 0;
    EXPECT_EQ(ReadInt32(stream, value), 29);
    EXPECT_EQ(value, 29);
    EXPECT_EQ(ReadInt32(stream, value), -1);
    EXPECT_EQ(stream.Position(), 9);
}

TEST(ReadInt32, FailsWithFewerThanFourBytes) {
    auto stream = MemoryWith(Bytes{1, 2, 3});
    int32_t value = 0;
    // Three bytes are too few for a 4-byte value, so the read fails rather than returning a
    // partial value.
    EXPECT_EQ(ErrorText([&] { ReadInt32(stream, value); }), "Stream read error");
}

TEST(WriteByteAndWriteInt64, WriteLittleEndianAndReturnThePositionReached) {
    TMemoryStream stream;
    stream.SetPosition(5);
    EXPECT_EQ(WriteByte(stream, 0x7F), 6);
    // 0x0102030405060708 is stored low byte first (8 down to 1), and each call returns the
    // position reached: 6, then 14, then 22. -2 is stored as FE followed by seven FF. Positions 0
    // to 4 stay zero.
    EXPECT_EQ(WriteInt64(stream, 0x0102030405060708), 14);
    EXPECT_EQ(WriteInt64(stream, -2), 22);
    EXPECT_EQ(ContentOf(stream), (Bytes{0, 0, 0, 0, 0, 0x7F, 8, 7, 6, 5, 4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF}));
}

}  // namespace
}  // namespace kestrin
