#include "anvil/rebuild_output.h"

#include <gtest/gtest.h>

#include <optional>

#include "fixtures/temp_folder.h"
#include "tests/support/error_text.h"
#include "tests/support/row_name.h"
#include "tests/support/same_bytes.h"

namespace kestrin::anvil {
namespace {

using test::PrintTo;

using test::Bytes;
using test::CountingBytes;

constexpr int64_t G = RebuildOutput::GatherSize;

// Gathered or copied from file to file, every byte lands where it was written, in order, and
// Position() tells where the next one goes.
TEST(RebuildOutput, BytesLandInOrderWhateverTheirSizes) {
    test::TempFolder folder;
    const auto source = CountingBytes(static_cast<std::size_t>(3 * G), 5);
    test::WriteFileBytes(folder / "source", source);
    FileStream from(folder / "source", FileStream::Mode::OpenRead);
    Bytes expected = CountingBytes(100, 200);
    const auto append = [&](int64_t position, int64_t count) {
        expected.insert(expected.end(), source.begin() + position, source.begin() + position + count);
    };
    {
        FileStream file(folder / "rebuilt", FileStream::Mode::Create);
        file.WriteExact(expected.data(), 100);
        RebuildOutput output(file);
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
        output.Write(source.data(), G);
        append(0, G);
        output.Copy(from, 0, 0);
        output.Write(record.data(), 1);
        expected.push_back(0xAA);
        EXPECT_EQ(output.Position(), static_cast<int64_t>(expected.size()));
        output.Flush();
        EXPECT_EQ(file.Position(), static_cast<int64_t>(expected.size()));
        file.Close();
    }
    EXPECT_TRUE(test::SameBytes(test::ReadFileBytes(folder / "rebuilt"), expected));
}

struct CopyFailureRow {
    const char* name;
    int64_t position;
    int64_t count;
    std::optional<int64_t> endsAt;  // where the read error says the source ends; none for a range error
};

class RebuildOutputCopy : public testing::TestWithParam<CopyFailureRow> {};

// As CopyFileRange fails, gathered or not.
TEST_P(RebuildOutputCopy, FailsAsAFileCopyDoes) {
    test::TempFolder folder;
    test::WriteFileBytes(folder / "source", CountingBytes(1000));
    FileStream from(folder / "source", FileStream::Mode::OpenRead);
    FileStream file(folder / "rebuilt", FileStream::Mode::Create);
    RebuildOutput output(file);
    const std::string error = GetParam().endsAt ? "Cannot read \"" + from.Path() + "\". " + test::EndsAt(*GetParam().endsAt)
                                                : "Range check error";
    EXPECT_EQ(test::ErrorText([&] { output.Copy(from, GetParam().position, GetParam().count); }), error);
}

const CopyFailureRow CopyFailures[] = {
    {"NegativeCount", 0, -1, std::nullopt},
    {"GatheredRunningPastTheEnd", 900, 200, 1000},
    {"CopiedRunningPastTheEnd", 0, G, 1000},
    {"NegativePosition", -10, 5, 0},
};
INSTANTIATE_TEST_SUITE_P(Rows, RebuildOutputCopy, testing::ValuesIn(CopyFailures), test::RowName());

}  // namespace
}  // namespace kestrin::anvil
