#include "streams/file_copy.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/error_text.h"
#include "fixtures/temp_folder.h"

namespace kestrin {
namespace {

using test::Bytes;
using test::CountingBytes;
using test::ErrorText;

constexpr int64_t P = TStream::CopyPieceSize;
constexpr int64_t MiB = 1 << 20;

// A copy between two files ends as a copy piece by piece through a buffer does: the same bytes
// where they should be, the same positions, and, when the source ends inside the range, the
// whole pieces in front of its end followed by the read error.
TEST(CopyFileRange, EndsAsACopyPieceByPiece) {
    struct Case {
        std::string what;
        int64_t fileSize;
        int64_t position;
        int64_t count;
        int64_t kept;
    };
    const Case cases[] = {
        {"a range from inside the file", 3 * MiB, 1133, 2 * MiB + 5, 2 * MiB + 5},
        {"a range up to the file's end", 2 * MiB + 7, 1000, 2 * MiB + 7 - 1000, 2 * MiB + 7 - 1000},
        {"a small range", 5000, 10, 3000, 3000},
        {"nothing", 5000, 10, 0, 0},
        {"a range running past the end", 130000, 0, 150000, 2 * P},
        {"a range from inside running past the end", 300000, 1000, 400000, 4 * P},
        {"a large range running past the end", 3 * MiB + 100, 50, 4 * MiB, (3 * MiB + 50) / P * P},
        {"less than a piece left", 900, 100, 1000, 0},
        {"a start past the end", MiB, 2 * MiB, 10, 0},
        {"a start before the beginning", MiB, -5, 10, 0},
    };
    for (const auto& c : cases) {
        test::TempFolder folder;
        const auto bytes = CountingBytes(static_cast<std::size_t>(c.fileSize), 3);
        test::WriteFileBytes(folder / "source", bytes);
        TFileStream source(folder / "source", TFileStream::Mode::OpenRead);
        const Bytes before = CountingBytes(10, 200);
        {
            TFileStream destination(folder / "copy", TFileStream::Mode::Create);
            destination.WriteBuffer(before.data(), 10);
            const std::string error = c.kept == c.count ? "no error" : "Stream read error";
            EXPECT_EQ(ErrorText([&] { CopyFileRange(destination, source, c.position, c.count); }), error) << c.what;
            EXPECT_EQ(destination.Position(), 10 + c.kept) << c.what;
            if (c.kept == c.count) {
                EXPECT_EQ(source.Position(), c.position + c.count) << c.what;
            }
            destination.Close();
        }
        Bytes expected = before;
        const auto from = bytes.begin() + std::clamp<int64_t>(c.position, 0, c.fileSize);
        expected.insert(expected.end(), from, from + c.kept);
        EXPECT_TRUE(test::ReadFileBytes(folder / "copy") == expected) << c.what;
    }
}

TEST(CopyFileRange, NegativeCountIsARangeErrorBeforeAnythingIsCopied) {
    test::TempFolder folder;
    test::WriteFileBytes(folder / "source", CountingBytes(100));
    TFileStream source(folder / "source", TFileStream::Mode::OpenRead);
    TFileStream destination(folder / "copy", TFileStream::Mode::Create);
    EXPECT_EQ(ErrorText([&] { CopyFileRange(destination, source, 0, -1); }), "Range check error");
    EXPECT_EQ(destination.Size(), 0);
}

TEST(CopyFileRange, ADestinationThatRefusesTheBytesIsAWriteError) {
    test::TempFolder folder;
    test::WriteFileBytes(folder / "source", CountingBytes(100000));
    TFileStream source(folder / "source", TFileStream::Mode::OpenRead);
    TFileStream destination(folder / "copy", TFileStream::Mode::Create);
    destination.SetPosition(-1);  // a file takes no bytes before its start
    EXPECT_THROW(CopyFileRange(destination, source, 0, 100000), WriteError);
}

}  // namespace
}  // namespace kestrin
