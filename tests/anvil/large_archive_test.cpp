// Archives whose entries lie past 4 GiB, in sparse files of a few kilobytes on disk: every
// offset on the way from the tables to the data, and back into a rebuilt archive, is 64-bit.

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/forge_builder.h"
#include "fixtures/temp_folder.h"
#include "tests/support/open_archive.h"
#include "tests/support/recording_progress.h"
#include "tests/support/row_name.h"
#include "tests/support/same_bytes.h"
#include "tests/support/sparse_file.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;

// Inserted in front of entry 1: it and everything behind it lie past 4 GiB, none of its offsets
// fits 32 bits, and their low 32 bits are those of small offsets.
constexpr int64_t Gap = int64_t{1} << 32;

// The middle entry is copied through a mapping of the source (1 MiB or more).
std::vector<FixtureEntry> Entries() {
    return {
        {NameBytes("near"), CountingBytes(100, 1)},
        {NameBytes("far"), CountingBytes(1500000, 2)},
        {NameBytes("farther"), CountingBytes(3000, 3)},
    };
}

class PastFourGiB : public testing::TestWithParam<ArchiveLayout> {
protected:
    void SetUp() override {
        const auto layout = LayoutOf(fixture_);
        Bytes head = BuildForge(fixture_);
        const int64_t insertion = GetInt64(head, layout.indexTableOffset + layout.indexRecordSize);
        Bytes tail(head.begin() + insertion, head.end());
        head.resize(static_cast<std::size_t>(insertion));
        for (int64_t i = 1; i < 3; ++i) {
            const int64_t record = layout.indexTableOffset + i * layout.indexRecordSize;
            PutInt64(head, record, GetInt64(head, record) + Gap);
        }
        // The second block, its link and its tables move with the entries in front of it.
        const int64_t next = GetInt64(head, layout.fileDataOffset + 16);
        if (next != -1) {
            PutInt64(head, layout.fileDataOffset + 16, next + Gap);
            for (const int64_t field : {8, 32}) {
                const int64_t at = next - insertion + field;
                PutInt64(tail, at, GetInt64(tail, at) + Gap);
            }
        }
        const int64_t size = insertion + Gap + static_cast<int64_t>(tail.size());
        if (!WriteSparseFile(archive_, size, {{0, head}, {insertion + Gap, tail}}))
            GTEST_SKIP() << "the file system makes no sparse files";
        fs::create_directory(folder_.Path() / "out");
    }

    ForgeFixture fixture_ = FixtureOf(GetParam(), Entries());
    TempFolder folder_;
    std::string archive_ = folder_ / "big.forge";
    std::string out_ = (folder_.Path() / "out" / "").string();
};

INSTANTIATE_TEST_SUITE_P(Layouts, PastFourGiB, testing::ValuesIn(RebuildLayouts), RowName());

TEST_P(PastFourGiB, ExportFindsAndCopiesTheEntries) {
    RecordingProgress progress;
    ExportArchive(archive_, out_, progress);
    ASSERT_EQ(progress.entries.size(), 3u);
    EXPECT_LT(progress.entries[0].dataOffset, Gap);
    EXPECT_GT(progress.entries[1].dataOffset, Gap);
    EXPECT_GT(progress.entries[2].dataOffset, progress.entries[1].dataOffset);
    const char* names[] = {"0-near.data", "1-far.data", "2-farther.data"};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(SameBytes(ReadFileBytes(out_ + names[i]), fixture_.entries[i].data)) << names[i];
}

// The entries read from past 4 GiB are laid out again behind the tables, the second block
// carried back from there: the rebuilt archive is the builder's, without the gap.
TEST_P(PastFourGiB, RebuildFromTheStoredDataIsTheArchiveWithoutTheGap) {
    RecordingProgress progress;
    RebuildArchive(archive_, out_, progress);
    EXPECT_TRUE(SameBytes(ReadFileBytes(archive_ + ".NEW"), BuildForge(fixture_)));
}

}  // namespace
}  // namespace kestrin::test
