// A long copy of an entry tells how far it is after each slice, in an export and in a rebuild,
// whether the rebuild takes the entry from the archive or from its exported file.

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/forge_builder.h"
#include "fixtures/temp_folder.h"
#include "streams/file_copy.h"
#include "tests/support/open_archive.h"
#include "tests/support/recording_progress.h"
#include "tests/support/row_name.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

constexpr int64_t S = CopySliceSize;
constexpr int64_t SmallSize = 100;
constexpr int64_t LargeSize = S + 1000;

ForgeFixture SmallAndLarge() {
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {{NameBytes("small"), CountingBytes(SmallSize, 1)},
                       {NameBytes("large"), CountingBytes(LargeSize, 2)}};
    return fixture;
}

// Where the rebuilt archive's large entry begins: its slices end on multiples of their size there.
int64_t LargeEntryInTheRebuild() { return LayoutOf(SmallAndLarge()).firstEntryOffset + SmallSize; }

enum class Work { Export, RebuildFromTheArchive, RebuildFromTheExportedFile };

struct CopyRow {
    const char* name;
    Work work;
    std::vector<int64_t> told;
};

class ACopyOf : public testing::TestWithParam<CopyRow> {};

// A small entry's copy tells once in an export and not at all in a rebuild, which gathers it.
TEST_P(ACopyOf, TellsHowFarItIsAfterEachSlice) {
    const auto& row = GetParam();
    TempFolder folder;
    const std::string archive = folder / "game.forge";
    const std::string exported = (folder.Path() / "exported" / "").string();
    WriteFileBytes(archive, BuildForge(SmallAndLarge()));
    fs::create_directory(exported);
    RecordingProgress progress;
    if (row.work == Work::Export) {
        ExportArchive(archive, exported, progress);
    } else {
        if (row.work == Work::RebuildFromTheExportedFile) {
            RecordingProgress ignored;
            ExportArchive(archive, exported, ignored);
        }
        RebuildArchive(archive, exported, progress);
    }
    EXPECT_EQ(progress.copied, row.told);
}

const CopyRow CopyRows[] = {
    {"Export", Work::Export, {SmallSize, S, LargeSize}},
    {"RebuildFromTheArchive", Work::RebuildFromTheArchive, {S - LargeEntryInTheRebuild(), LargeSize}},
    {"RebuildFromTheExportedFile", Work::RebuildFromTheExportedFile, {S - LargeEntryInTheRebuild(), LargeSize}},
};
INSTANTIATE_TEST_SUITE_P(Rows, ACopyOf, testing::ValuesIn(CopyRows), RowName());

}  // namespace
}  // namespace kestrin::test
