// A rebuild spares the file system what it can, its bytes those of the builder: the holes of a
// sparse archive stay holes, and on a file system that shares blocks (XFS with reflinks) the
// entries taken from the archive share their whole blocks with it where their offsets agree
// modulo the block size.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures/forge_builder.h"
#include "fixtures/temp_folder.h"
#include "tests/support/file_blocks.h"
#include "tests/support/open_archive.h"
#include "tests/support/recording_progress.h"
#include "tests/support/row_name.h"
#include "tests/support/same_bytes.h"
#include "tests/support/sparse_file.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

constexpr int64_t MiB = 1 << 20;
constexpr int64_t Block = 4096;  // XFS's block, as mkfs.xfs makes it

// The archive's bytes, the zeros of whole 64 KiB pieces left out: a file with holes.
std::vector<FilePiece> StoredPieces(const Bytes& archive) {
    constexpr std::size_t Piece = 64 * 1024;
    std::vector<FilePiece> pieces;
    for (std::size_t at = 0; at < archive.size(); at += Piece) {
        const auto from = archive.begin() + static_cast<std::ptrdiff_t>(at);
        const auto to = archive.begin() + static_cast<std::ptrdiff_t>(std::min(at + Piece, archive.size()));
        if (std::any_of(from, to, [](uint8_t byte) { return byte != 0; }))
            pieces.push_back({static_cast<int64_t>(at), Bytes(from, to)});
    }
    return pieces;
}

class SparseArchive : public testing::TestWithParam<ArchiveLayout> {};

// 32 MiB of zeros in an entry, and a rebuild that takes every entry from the archive.
TEST_P(SparseArchive, KeepsItsHolesInTheRebuiltArchive) {
    const auto fixture = FixtureOf(GetParam(), {{NameBytes("head"), CountingBytes(1000, 1)},
                                                {NameBytes("zeros"), Bytes(32 * MiB, 0)},
                                                {NameBytes("tail"), CountingBytes(3000, 2)}});
    const Bytes archive = BuildForge(fixture);
    TempFolder folder;
    if (!WriteSparseFile(folder / "a.forge", static_cast<int64_t>(archive.size()), StoredPieces(archive)))
        GTEST_SKIP() << "the file system makes no sparse files";
    fs::create_directory(folder.Path() / "out");
    RecordingProgress progress;
    RebuildArchive(folder / "a.forge", folder / "out/", progress);
    EXPECT_TRUE(SameBytes(ReadFileBytes(folder / "a.forge.NEW"), archive));
    EXPECT_LT(StoredBytes(folder.Path() / "a.forge.NEW"), 2 * MiB);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SparseArchive, testing::ValuesIn(RebuildLayouts), RowName());

// Entries copied file to file (256 KiB and more), of sizes that put their data off the blocks.
std::vector<FixtureEntry> LargeEntries() {
    return {
        {NameBytes("first"), CountingBytes(300000, 1)}, {NameBytes("second"), CountingBytes(400007, 2)},
        {NameBytes("third"), CountingBytes(270000, 3)}, {NameBytes("fourth"), CountingBytes(333333, 4)},
        {NameBytes("last"), CountingBytes(500001, 5)},
    };
}

// An entry whose data a modder replaced by data of another size.
struct ChangeRow {
    const char* name;
    std::size_t entry;
    std::size_t size;
};

const ChangeRow Changes[] = {
    {"LastEntryChanged", 4, 500011},
    {"FirstEntryChanged", 0, 300100},
};

class RebuildOnSharedBlocks : public testing::TestWithParam<std::tuple<ArchiveLayout, ChangeRow>> {
protected:
    void SetUp() override {
        volume_.emplace();
        if (const auto& reason = volume_->Unavailable()) GTEST_SKIP() << *reason;
    }

    // Unmounted whatever the test's end; the loop device goes with the mount.
    void TearDown() override { volume_.reset(); }

    std::optional<SharingVolume> volume_;
};

// Where each entry's data lies in an archive.
std::vector<anvil::Entry> EntriesOf(const std::string& archive) {
    TempFolder folder;
    RecordingProgress progress;
    ExportArchive(archive, folder / "", progress);
    return progress.entries;
}

int64_t RoundUp(int64_t value) { return (value + Block - 1) / Block * Block; }

// Byte for byte the builder's archive; and the entries taken from the source share the whole
// blocks of their data exactly when their offsets agree modulo the block size: in front of the
// changed entry all of them, behind it those the padding put back in step. Once the first is
// shared, entries that lie back to back in both archives (no record or padding between) are
// shared as one range, the blocks across their boundaries too.
TEST_P(RebuildOnSharedBlocks, SharesTheEntriesTakenFromTheArchive) {
    const auto& [layout, change] = GetParam();
    auto fixture = FixtureOf(layout, LargeEntries());
    const std::string archive = *volume_ / "a.forge";
    WriteFileBytes(archive, BuildForge(fixture));
    const auto name = std::string(fixture.entries[change.entry].name.begin(), fixture.entries[change.entry].name.end());
    fixture.entries[change.entry].data = CountingBytes(change.size, 9);
    fs::create_directory(volume_->Path() / "mods");
    WriteFileBytes(volume_->Path() / "mods" / (std::to_string(change.entry) + "-" + name + ".data"),
                   fixture.entries[change.entry].data);

    RecordingProgress progress;
    RebuildArchive(archive, *volume_ / "mods/", progress);

    const std::string rebuilt = archive + ".NEW";
    ASSERT_TRUE(SameBytes(ReadFileBytes(rebuilt), BuildForge(fixture)));
    const auto& from = progress.entries;
    const auto to = EntriesOf(rebuilt);
    ASSERT_EQ(to.size(), from.size());
    const auto end = [](const anvil::Entry& entry) { return entry.dataOffset + entry.size; };
    const std::size_t firstShared = change.entry == 0 ? 1 : 0;
    int64_t sharedRuns = 0;
    for (std::size_t first = 0; first < to.size(); ++first) {
        if (first == change.entry) continue;
        std::size_t last = first;
        while (first != firstShared && last + 1 < to.size() && last + 1 != change.entry &&
               from[last + 1].dataOffset == end(from[last]) && to[last + 1].dataOffset == end(to[last]))
            ++last;
        const int64_t blocks = RoundUp(to[first].dataOffset);
        const int64_t length = (end(to[last]) - blocks) / Block * Block;
        const bool agree = (from[first].dataOffset - to[first].dataOffset) % Block == 0;
        EXPECT_EQ(SharedBytes(rebuilt, blocks, length), agree ? length : 0)
            << to[first].name << " to " << to[last].name;
        sharedRuns += agree ? 1 : 0;
        first = last;
    }
    if (change.entry == to.size() - 1) {
        EXPECT_GT(sharedRuns, 0);
    }
}

std::string LayoutAndChangeName(const testing::TestParamInfo<std::tuple<ArchiveLayout, ChangeRow>>& info) {
    return TestNameOf(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Rows, RebuildOnSharedBlocks,
                         testing::Combine(testing::ValuesIn(RebuildLayouts), testing::ValuesIn(Changes)),
                         LayoutAndChangeName);

}  // namespace
}  // namespace kestrin::test
