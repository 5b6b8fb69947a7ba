#include "anvil/rebuild_output.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fixtures/temp_folder.h"
#include "streams/file_copy.h"
#include "tests/support/error_text.h"
#include "tests/support/row_name.h"
#include "tests/support/same_bytes.h"

#ifndef _WIN32
#include "tests/support/file_blocks.h"
#endif

namespace kestrin::anvil {
namespace {

using test::PrintTo;

using test::Bytes;
using test::CountingBytes;

constexpr int64_t G = RebuildOutput::GatherSize;

// Where a test's files lie: the temporary folder, or (Linux, as root) an XFS that shares blocks,
// where the output holds the archive's ranges to copy them as one.
struct PlaceRow {
    const char* name;
    bool sharingVolume;
};

class RebuildOutputIn : public testing::TestWithParam<PlaceRow> {
protected:
    void SetUp() override {
#ifndef _WIN32
        if (GetParam().sharingVolume) {
            volume_.emplace();
            if (const auto& reason = volume_->Unavailable()) GTEST_SKIP() << *reason;
        }
#endif
    }

    void TearDown() override {
#ifndef _WIN32
        volume_.reset();
#endif
    }

    std::string Path(const std::string& name) const {
#ifndef _WIN32
        if (volume_) return *volume_ / name;
#endif
        return folder_ / name;
    }

private:
    test::TempFolder folder_;
#ifndef _WIN32
    std::optional<test::SharingVolume> volume_;
#endif
};

const PlaceRow Places[] = {
    {"TemporaryFolder", false},
#ifndef _WIN32
    {"SharingVolume", true},
#endif
};
INSTANTIATE_TEST_SUITE_P(Places, RebuildOutputIn, testing::ValuesIn(Places), test::RowName());

// Gathered, copied from file to file, or held to be copied with the archive's bytes that follow,
// every byte lands where it was written, in order, and Position() tells where the next one goes.
TEST_P(RebuildOutputIn, BytesLandInOrderWhateverTheirSizes) {
    const auto source = CountingBytes(static_cast<std::size_t>(6 * G), 5);
    test::WriteFileBytes(Path("source"), source);
    FileStream from(Path("source"), FileStream::Mode::OpenRead);
    const auto other = CountingBytes(static_cast<std::size_t>(G), 77);
    test::WriteFileBytes(Path("other"), other);
    FileStream fromOther(Path("other"), FileStream::Mode::OpenRead);
    Bytes expected;
    const auto append = [&](int64_t position, int64_t count) {
        expected.insert(expected.end(), source.begin() + position, source.begin() + position + count);
    };
    {
        FileStream file(Path("rebuilt"), FileStream::Mode::Create);
        RebuildOutput output(file, from);
        // At the same offsets: where blocks are shared, these are, and the output holds ranges from
        // then on.
        output.Copy(from, 0, G);
        append(0, G);
        EXPECT_EQ(output.Position(), G);
        const Bytes record(440, 0xAA);
        output.Write(record.data(), 440);
        expected.insert(expected.end(), record.begin(), record.end());
        output.Copy(from, 7, 3000);
        append(7, 3000);
        output.WriteZeros(G + 10);
        expected.resize(expected.size() + static_cast<std::size_t>(G + 10), 0);
        output.Copy(from, 11, G - 1);
        append(11, G - 1);
        // Ranges of the archive, each continuing the one before.
        output.Copy(from, 13, 2 * G + 5);
        output.Copy(from, 2 * G + 18, G);
        append(13, 3 * G + 5);
        EXPECT_EQ(output.Position(), static_cast<int64_t>(expected.size()));
        output.Write(source.data(), G);
        append(0, G);
        output.Copy(from, 0, 0);
        output.Write(record.data(), 1);
        expected.push_back(0xAA);
        // Another file's range, bytes gathered, a range of the archive elsewhere: none continues
        // the range before.
        output.Copy(from, 3, G);
        output.Copy(fromOther, 0, G);
        output.Copy(from, 3 + G, G);
        output.WriteZeros(10);
        output.Copy(from, 3 + 2 * G, G);
        output.Copy(from, 5 * G, G);
        append(3, G);
        expected.insert(expected.end(), other.begin(), other.end());
        append(3 + G, G);
        expected.resize(expected.size() + 10, 0);
        append(3 + 2 * G, G);
        append(5 * G, G);
        EXPECT_EQ(output.Position(), static_cast<int64_t>(expected.size()));
        output.Flush();
        EXPECT_EQ(file.Position(), static_cast<int64_t>(expected.size()));
        file.Close();
    }
    EXPECT_TRUE(test::SameBytes(test::ReadFileBytes(Path("rebuilt")), expected));
}

// A range of the archive running past its end fails at its own Copy, as FileStream::CopyFrom fails,
// once the bytes held before it have landed.
TEST_P(RebuildOutputIn, RangePastTheArchivesEndFailsBehindTheBytesHeld) {
    const auto source = CountingBytes(static_cast<std::size_t>(4 * G));
    test::WriteFileBytes(Path("source"), source);
    FileStream from(Path("source"), FileStream::Mode::OpenRead);
    {
        FileStream file(Path("rebuilt"), FileStream::Mode::Create);
        RebuildOutput output(file, from);
        output.Copy(from, 0, G);
        output.Copy(from, G, G);
        EXPECT_EQ(test::ErrorText([&] { output.Copy(from, 2 * G, 3 * G); }),
                  "Cannot read \"" + from.Path() + "\". " + test::EndsAt(4 * G));
        file.Close();
    }
    // The bytes before, then the whole pieces of the failing range in front of the archive's end.
    const Bytes kept(source.begin(), source.begin() + 2 * G + 2 * G / CopyPieceSize * CopyPieceSize);
    EXPECT_TRUE(test::SameBytes(test::ReadFileBytes(Path("rebuilt")), kept));
}

struct CopyFailureRow {
    const char* name;
    int64_t position;
    int64_t count;
    std::optional<int64_t> endsAt;  // where the read error says the source ends; none for a range error
};

class RebuildOutputCopy : public testing::TestWithParam<CopyFailureRow> {};

// As FileStream::CopyFrom fails, gathered or not.
TEST_P(RebuildOutputCopy, FailsAsAFileCopyDoes) {
    test::TempFolder folder;
    test::WriteFileBytes(folder / "source", CountingBytes(1000));
    FileStream from(folder / "source", FileStream::Mode::OpenRead);
    FileStream file(folder / "rebuilt", FileStream::Mode::Create);
    RebuildOutput output(file, from);
    const std::string error = GetParam().endsAt
                                  ? "Cannot read \"" + from.Path() + "\". " + test::EndsAt(*GetParam().endsAt)
                                  : "Range check error";
    EXPECT_EQ(test::ErrorText([&] { output.Copy(from, GetParam().position, GetParam().count); }), error);
}

const CopyFailureRow CopyFailures[] = {
    {"NegativeCount", 0, -1, std::nullopt},     {"GatheredRunningPastTheEnd", 900, 200, 1000},
    {"CopiedRunningPastTheEnd", 0, G, 1000},    {"NegativePosition", -10, 5, 0},
    {"CopiedFromANegativePosition", -10, G, 0},
};
INSTANTIATE_TEST_SUITE_P(Rows, RebuildOutputCopy, testing::ValuesIn(CopyFailures), test::RowName());

}  // namespace
}  // namespace kestrin::anvil
