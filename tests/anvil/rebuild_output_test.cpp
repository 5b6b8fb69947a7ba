#include "anvil/rebuild_output.h"

#include <gtest/gtest.h>

#include "tests/support/error_text.h"
#include "fixtures/temp_folder.h"

namespace kestrin::anvil {
namespace {

using test::Bytes;
using test::CountingBytes;

constexpr int64_t G = TRebuildOutput::GatherSize;

// Gathered or copied from file to file, every byte lands where it was written, in order, and
// Position() tells where the next one goes.
TEST(RebuildOutput, BytesLandInOrderWhateverTheirSizes) {
    test::TempFolder folder;
    const auto source = CountingBytes(static_cast<std::size_t>(3 * G), 5);
    test::WriteFileBytes(folder / "source", source);
    TFileStream from(folder / "source", TFileStream::Mode::OpenRead);
    Bytes expected = CountingBytes(100, 200);
    const auto append = [&](int64_t position, int64_t count) {
        expected.insert(expected.end(), source.begin() + position, source.begin() + position + count);
    };
    {
        TFileStream file(folder / "rebuilt", TFileStream::Mode::Create);
        file.WriteBuffer(expected.data(), 100);
        TRebuildOutput output(file);
        EXPECT_EQ(output.Position(), 100);
        const Bytes record(440, 0xAA);
        output.Write(record.data(), 440);
        expected.insert(expected.end(), record.begin(), record.end());
        output.Copy(from, 7, 3000);
        append(7, 3000);
        output.WriteZeros(G + 10);
        expected.resize(expected.size() + static_cast<std::size_t>(G + 10), 0);
        output.Copy(from, 11, G - 1);
        append(11, G - 1);
        output.Copy(from, 13, 2 * G + 5);
        append(13, 2 * G + 5);
        output.Copy(from, 0, 0);
        output.Write(record.data(), 1);
        expected.push_back(0xAA);
        EXPECT_EQ(output.Position(), static_cast<int64_t>(expected.size()));
        output.Flush();
        EXPECT_EQ(file.Position(), static_cast<int64_t>(expected.size()));
        file.Close();
    }
    EXPECT_TRUE(test::ReadFileBytes(folder / "rebuilt") == expected);
}

TEST(RebuildOutput, CopiesFailAsCopyFromAtDoes) {
    test::TempFolder folder;
    test::WriteFileBytes(folder / "source", CountingBytes(1000));
    TFileStream from(folder / "source", TFileStream::Mode::OpenRead);
    TFileStream file(folder / "rebuilt", TFileStream::Mode::Create);
    TRebuildOutput output(file);
    struct Case {
        int64_t position;
        int64_t count;
        std::string error;
    };
    const Case cases[] = {{0, -1, "Range check error"}, {900, 200, "Stream read error"}, {0, G, "Stream read error"}};
    for (const auto& c : cases)
        EXPECT_EQ(test::ErrorText([&] { output.Copy(from, c.position, c.count); }), c.error) << c.count;
}

}  // namespace
}  // namespace kestrin::anvil
