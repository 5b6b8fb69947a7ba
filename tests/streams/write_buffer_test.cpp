#include "streams/write_buffer.h"

#include <gtest/gtest.h>

#include "tests/support/memory_stream.h"

namespace kestrin {
namespace {

using test::Bytes;
using test::ContentOf;
using test::CountingBytes;

// A memory stream that also remembers where each write landed and how long it was.
class WriteRecorder final : public TStream {
public:
    TMemoryStream content;
    std::vector<std::pair<int64_t, int64_t>> writes;

    int64_t Size() const override { return content.Size(); }
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void* buffer, int64_t count) override {
        writes.emplace_back(FPosition, count);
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
    EXPECT_EQ(buffer.Position(), 100 + 440 + 4096);
    EXPECT_TRUE(file.writes.empty()) << "nothing reaches the destination before Flush";
    buffer.Flush();
    EXPECT_EQ(file.writes, (std::vector<std::pair<int64_t, int64_t>>{{100, 4536}}));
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
    EXPECT_EQ(file.writes, (std::vector<std::pair<int64_t, int64_t>>{{0, 8}, {20, 2}, {0, 1}}));
    Bytes expected = CountingBytes(8);
    expected[0] = 90;
    expected.resize(30, 0xEE);
    expected[20] = 50;
    expected[21] = 51;
    EXPECT_EQ(ContentOf(file.content), expected);
    EXPECT_EQ(buffer.Size(), 30);
}

TEST(WriteBuffer, SmallCopiesAreReadStraightIntoTheGathering) {
    WriteRecorder file;
    TWriteBuffer buffer(file);
    auto source = test::MemoryWith(CountingBytes(5000));
    buffer.WriteBuffer(CountingBytes(4, 200).data(), 4);
    source.SetPosition(1000);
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

TEST(WriteBuffer, ASourceEndingEarlyKeepsTheWholePiecesBeforeIt) {
    WriteRecorder file;
    TWriteBuffer buffer(file);
    auto source = test::MemoryWith(CountingBytes(70000));
    try {
        buffer.CopyFrom(source, 100000);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Stream read error");
    }
    buffer.Flush();
    const auto whole = CountingBytes(70000);
    EXPECT_EQ(ContentOf(file.content), Bytes(whole.begin(), whole.begin() + TStream::CopyPieceSize));
}

TEST(WriteBuffer, DiscardDropsWhatIsGatheredFromThePositionOn) {
    struct Case {
        int64_t from;
        int64_t kept;
    };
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
    EXPECT_THROW(buffer.Flush(), WriteError);
}

}  // namespace
}  // namespace kestrin
