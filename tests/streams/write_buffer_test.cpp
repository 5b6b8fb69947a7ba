/*
 * Tests TWriteBuffer, which gathers writes and copies in front of a destination stream and hands
 * them on in large writes when Flush is called or the position leaves what is gathered.
 * WriteRecorder serves as the destination and records the start and length of every write it
 * receives, so each test can check both the bytes that land and how they were split. CopyFrom is
 * driven from memory, from a source that gives at most 1000 bytes per read, and from real files.
 * Further cases cover DiscardFrom and a flush the destination refuses.
 */
#include "streams/write_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/error_text.h"
#include "tests/support/memory_stream.h"
#include "tests/support/temp_folder.h"

namespace kestrin {
namespace {

using test::Bytes;
using test::ContentOf;
using test::CountingBytes;
using test::ErrorText;

// A memory stream that also remembers where each write landed and how long it was.
class WriteRecorder final : public TStream {
public:
    TMemoryStream content;
    std::vector<std::pair<int64_t, int64_t>> writes;

    int64_t Size() const override { return content.Size(); }
    // The recorder is only ever a destination, so reads give nothing.
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void* buffer, int64_t count) override {
        // The pair is taken before the write, so it records where the write was asked to land and
        // how much was offered, even if fewer bytes are stored.
        writes.emplace_back(FPosition, count);
        // The buffer moves the recorder's own FPosition through SetPosition, while the inner
        // stream keeps a position of its own, so the two are lined up before every write.
        content.SetPosition(FPosition);
        const int64_t done = content.Write(buffer, count);
        FPosition += done;
        return done;
    }
};

TEST(WriteBuffer, GathersSmallWritesIntoOne) {
    WriteRecorder file;
    file.SetPosition(100);
    TWriteBuffer buffer(file);
    buffer.WriteBuffer(CountingBytes(440).data(), 440);
    buffer.WriteBuffer(CountingBytes(4096, 9).data(), 4096);
    // The buffer starts from the destination's position when it is made: 100 + 440 + 4096 = 4636.
    EXPECT_EQ(buffer.Position(), 100 + 440 + 4096);
    EXPECT_TRUE(file.writes.empty()) << "nothing reaches the destination before Flush";
    buffer.Flush();
    // Both writes reach the destination as one write of 440 + 4096 = 4536 bytes, at 100, the
    // destination's starting position.
    EXPECT_EQ(file.writes, (std::vector<std::pair<int64_t, int64_t>>{{100, 4536}}));
    // The 100 bytes in front of the start were never written, and the test expects them to read as
    // zeros.
    Bytes expected(100);
    const auto first = CountingBytes(440);
    const auto second = CountingBytes(4096, 9);
    expected.insert(expected.end(), first.begin(), first.end());
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(ContentOf(file.content), expected);
    EXPECT_EQ(file.Position(), buffer.Position());
}

// Gatherings end on multiples of their size in the destination, whatever the writes and copies.
TEST(WriteBuffer, GatheringsEndOnMultiplesOfTheirSize) {
    constexpr int64_t G = TWriteBuffer::GatherSize;
    WriteRecorder file;
    file.SetPosition(100);
    TWriteBuffer buffer(file);
    const auto large = CountingBytes(static_cast<std::size_t>(G + 1000), 3);
    buffer.WriteBuffer(large.data(), static_cast<int64_t>(large.size()));
    auto source = test::MemoryWith(CountingBytes(static_cast<std::size_t>(2 * G)));
    buffer.CopyFrom(source, 2 * G);
    buffer.Flush();
    // From 100 the writes total G + 1000 + 2G bytes and so end at 3G + 1100. The first gathering
    // stops at G, giving G - 100 bytes, then two whole G-sized gatherings follow, and 1100 bytes
    // are left for the flush.
    EXPECT_EQ(file.writes, (std::vector<std::pair<int64_t, int64_t>>{{100, G - 100}, {G, G}, {2 * G, G}, {3 * G, 1100}}));
    Bytes expected(100);
    expected.insert(expected.end(), large.begin(), large.end());
    const auto copied = CountingBytes(static_cast<std::size_t>(2 * G));
    expected.insert(expected.end(), copied.begin(), copied.end());
    EXPECT_EQ(ContentOf(file.content), expected);
}

TEST(WriteBuffer, AWriteInsideWhatWasGatheredPatchesIt) {
    WriteRecorder file;
    TWriteBuffer buffer(file);
    buffer.WriteBuffer(CountingBytes(8).data(), 8);
    buffer.SetPosition(2);
    const Bytes patch{0xAA, 0xBB};
    buffer.WriteBuffer(patch.data(), 2);
    buffer.SetPosition(8);
    buffer.WriteBuffer(patch.data(), 1);
    buffer.Flush();
    // The patch at 2 falls inside the 8 gathered bytes and the byte at 8 directly extends them, so
    // everything goes out as one write of 9 bytes.
    EXPECT_EQ(file.writes, (std::vector<std::pair<int64_t, int64_t>>{{0, 9}}));
    EXPECT_EQ(ContentOf(file.content), (Bytes{0, 1, 0xAA, 0xBB, 4, 5, 6, 7, 0xAA}));
}

TEST(WriteBuffer, AWriteAwayFromWhatWasGatheredWritesItFirst) {
    WriteRecorder file;
    file.content.WriteBuffer(Bytes(30, 0xEE).data(), 30);
    TWriteBuffer buffer(file);
    buffer.WriteBuffer(CountingBytes(8).data(), 8);
    // Behind a gap: the bytes in between are not the buffer's to write.
    buffer.SetPosition(20);
    buffer.WriteBuffer(CountingBytes(2, 50).data(), 2);
    // Before the start.
    buffer.SetPosition(0);
    buffer.WriteBuffer(CountingBytes(1, 90).data(), 1);
    buffer.Flush();
    // The 8 gathered bytes are written when the position jumps to 20. The 2 bytes at 20 are
    // written when it jumps back to 0, and the last byte goes out at Flush.
    EXPECT_EQ(file.writes, (std::vector<std::pair<int64_t, int64_t>>{{0, 8}, {20, 2}, {0, 1}}));
    Bytes expected = CountingBytes(8);
    expected[0] = 90;
    expected.resize(30, 0xEE);
    expected[20] = 50;
    expected[21] = 51;
    EXPECT_EQ(ContentOf(file.content), expected);
    // Every write fell inside the 30 bytes already there, so the size stays 30.
    EXPECT_EQ(buffer.Size(), 30);
}

TEST(WriteBuffer, SmallCopiesAreReadStraightIntoTheGathering) {
    WriteRecorder file;
    TWriteBuffer buffer(file);
    auto source = test::MemoryWith(CountingBytes(5000));
    buffer.WriteBuffer(CountingBytes(4, 200).data(), 4);
    source.SetPosition(1000);
    // The copy starts from the source's position, 1000, and leaves it at 1000 + 3000 = 4000. Its
    // bytes join the 4 gathered ones and go out as one write of 3004 bytes.
    EXPECT_EQ(buffer.CopyFrom(source, 3000), 3000);
    EXPECT_EQ(source.Position(), 4000);
    EXPECT_TRUE(file.writes.empty());
    buffer.Flush();
    EXPECT_EQ(file.writes, (std::vector<std::pair<int64_t, int64_t>>{{0, 3004}}));
    Bytes expected = CountingBytes(4, 200);
    const auto copied = CountingBytes(5000);
    expected.insert(expected.end(), copied.begin() + 1000, copied.begin() + 4000);
    EXPECT_EQ(ContentOf(file.content), expected);
}

// A source that hands out at most a few bytes per read, as a slow device may.
class TrickleSource final : public TStream {
public:
    explicit TrickleSource(const Bytes& bytes) : content_(test::MemoryWith(bytes)) {}

    int64_t Size() const override { return content_.Size(); }
    int64_t Read(void* buffer, int64_t count) override {
        // As in WriteRecorder, the inner stream is moved to this stream's own position before each
        // read.
        content_.SetPosition(FPosition);
        // Asking for more than 1000 bytes still gives 1000 bytes, which is a short read without
        // being the end of the data.
        const int64_t done = content_.Read(buffer, std::min<int64_t>(count, 1000));
        FPosition = content_.Position();
        return done;
    }
    int64_t Write(const void*, int64_t) override { return 0; }

private:
    TMemoryStream content_;
};

// A copy reads many pieces at once, yet a source ending early leaves the same whole pieces of
// the copy as reading piece by piece does, wherever the copy starts in the gathering and
// wherever the source ends; a source that gives less per read than asked is no failure.
TEST(WriteBuffer, ASourceEndingEarlyKeepsTheWholePiecesBeforeIt) {
    constexpr int64_t G = TWriteBuffer::GatherSize;
    constexpr int64_t P = TStream::CopyPieceSize;
    struct Case {
        int64_t start;  // the copy's position in the destination
        int64_t available;
        int64_t count;
        int64_t kept;
        bool trickles;
    };
    // The kept value is the whole CopyPieceSize pieces the source fully supplied. For example, 5P
    // - 1 available bytes keep 4P. A copy of only 1000 bytes with 900 available keeps nothing. A
    // trickling source that has every byte keeps the whole copy.
    const Case cases[] = {
        {0, 70000, 100000, P, false},
        {0, 5 * P - 1, 6 * P, 4 * P, false},
        {G - 1000, 3 * P + 10, 4 * P, 3 * P, false},
        {G - 1000, 2 * G, 2 * G - 5, 2 * G - 5, false},
        {100, 900, 1000, 0, false},
        {G - 1000, 3 * G, 3 * G, 3 * G, true},
        {100, 5 * P + 10, 6 * P, 5 * P, true},
    };
    for (const auto& c : cases) {
        WriteRecorder file;
        file.SetPosition(c.start);
        TWriteBuffer buffer(file);
        const auto bytes = CountingBytes(static_cast<std::size_t>(c.available));
        auto memory = test::MemoryWith(bytes);
        TrickleSource trickle(bytes);
        // The cast gives both branches of the conditional the type TStream&, because the two
        // source objects have different types.
        TStream& source = c.trickles ? static_cast<TStream&>(trickle) : memory;
        // A read error is expected exactly when less than the requested count is kept.
        const std::string error = c.kept == c.count ? "no error" : "Stream read error";
        EXPECT_EQ(ErrorText([&] { buffer.CopyFrom(source, c.count); }), error) << c.start << " " << c.available;
        buffer.Flush();
        Bytes expected(static_cast<std::size_t>(c.start));
        expected.insert(expected.end(), bytes.begin(), bytes.begin() + c.kept);
        // When nothing is kept, no write reaches the destination at all, so even the zeros in
        // front are absent.
        EXPECT_EQ(ContentOf(file.content), c.kept == 0 ? Bytes{} : expected) << c.start << " " << c.available;
    }
}

#ifdef _WIN32
// Only POSIX builds expect a large file copy to show up as mapped writes.
constexpr bool FilesAreMapped = false;  // Windows is handed every byte by reads
#else
constexpr bool FilesAreMapped = true;
#endif

// Large copies from a file are written straight from the OS's mappings of it, after what is
// gathered in front; a range that cannot be mapped whole goes on piece by piece. Either way the
// destination receives what a copy piece by piece gives it.
TEST(WriteBuffer, LargeCopiesFromAFileEndAsPieceByPiece) {
    constexpr int64_t P = TStream::CopyPieceSize;
    constexpr int64_t Minimum = TWriteBuffer::MappedCopyMinimum;
    constexpr int64_t MiB = 1 << 20;
    struct Case {
        std::string what;
        int64_t gathered;  // bytes written through the buffer before the copy
        int64_t fileSize;
        int64_t position;
        int64_t count;
        int64_t kept;
        bool mapped;
    };
    // For the range past the end, 10 MiB exists but 12 MiB is asked for, so only the whole pieces
    // of the 10 MiB are kept, 10 MiB / P * P. A start outside the file keeps nothing.
    const Case cases[] = {
        {"the smallest mapped copy", 10, 3 * MiB, 0, Minimum, Minimum, true},
        {"one byte less, gathered", 10, 3 * MiB, 7, Minimum - 1, Minimum - 1, false},
        {"several mappings from inside a page", 100, 20 * MiB, 1133, 17 * MiB + 5, 17 * MiB + 5, true},
        {"up to a file end off the large pages", 5, 2 * MiB + 7, 1000, 2 * MiB + 7 - 1000, 2 * MiB + 7 - 1000, true},
        {"a range running past the end", 3, 10 * MiB, 0, 12 * MiB, 10 * MiB / P * P, true},
        {"a start past the end", 4, MiB, 2 * MiB, 2 * MiB, 0, false},
        {"a start before the beginning", 4, MiB, -5, 2 * MiB, 0, false},
    };
    for (const auto& c : cases) {
        test::TempFolder folder;
        const auto bytes = CountingBytes(static_cast<std::size_t>(c.fileSize), 3);
        test::WriteFileBytes(folder / "source", bytes);
        TFileStream source(folder / "source", TFileStream::Mode::OpenRead);
        source.SetPosition(c.position);
        WriteRecorder file;
        TWriteBuffer buffer(file);
        const auto before = CountingBytes(static_cast<std::size_t>(c.gathered), 200);
        buffer.WriteBuffer(before.data(), c.gathered);
        const std::string error = c.kept == c.count ? "no error" : "Stream read error";
        EXPECT_EQ(ErrorText([&] { buffer.CopyFrom(source, c.count); }), error) << c.what;
        buffer.Flush();
        Bytes expected = before;
        // The clamp keeps the iterator inside the file's bytes for the negative and past-the-end
        // starts, where kept is 0.
        const auto from = bytes.begin() + std::clamp<int64_t>(c.position, 0, c.fileSize);
        expected.insert(expected.end(), from, from + c.kept);
        EXPECT_TRUE(ContentOf(file.content) == expected) << c.what;
        // A mapped copy shows up as the gathered bytes written on their own at 0, ahead of further
        // writes. A gathered copy would send them in the same write as the data that follows.
        const bool gatheredWrittenAlone =
            file.writes.size() > 1 && file.writes[0] == std::pair<int64_t, int64_t>{0, c.gathered};
        EXPECT_EQ(gatheredWrittenAlone, c.mapped && FilesAreMapped) << c.what;
    }
}

TEST(WriteBuffer, DiscardDropsWhatIsGatheredFromThePositionOn) {
    struct Case {
        int64_t from;
        int64_t kept;
    };
    // The buffer holds positions 100 to 109. A discard from 106 keeps 6 bytes, from 100 or below
    // keeps none, and from 110 or beyond keeps all 10.
    for (const Case c : {Case{106, 6}, Case{100, 0}, Case{50, 0}, Case{110, 10}, Case{200, 10}}) {
        WriteRecorder file;
        file.SetPosition(100);
        TWriteBuffer buffer(file);
        buffer.WriteBuffer(CountingBytes(10).data(), 10);
        buffer.DiscardFrom(c.from);
        buffer.Flush();
        Bytes expected(100);
        const auto kept = CountingBytes(static_cast<std::size_t>(c.kept));
        expected.insert(expected.end(), kept.begin(), kept.end());
        EXPECT_EQ(ContentOf(file.content), c.kept == 0 ? Bytes{} : expected) << c.from;
    }
}

TEST(WriteBuffer, ARefusedFlushIsAWriteError) {
    WriteRecorder file;
    file.SetPosition(-10);  // a memory stream refuses writes before its start
    TWriteBuffer buffer(file);
    buffer.WriteBuffer(CountingBytes(4).data(), 4);
    // The recorder passes on the inner stream's refusal as a short count, and Flush turns that
    // into a WriteError.
    EXPECT_THROW(buffer.Flush(), WriteError);
}

}  // namespace
}  // namespace kestrin
