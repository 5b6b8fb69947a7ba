/*
 * Tests that rebuilding an archive from its exported folder writes the expected bytes for every
 * layout, and that it fails cleanly on damaged or unusual input. Workbench is the shared setup: it
 * writes an archive built from a fixture, can export it, lets a test put replacement files in the
 * exported folder, runs RebuildArchive, and reads back the rebuilt file and the names in the
 * folder. Most checks compare the rebuilt bytes with the original or with a fixture rebuilt with
 * the new data. Others read entry offsets and sizes straight out of the index and name tables
 * through LayoutOf. Failure tests check the error text, and check that the folder lists only the
 * expected names, so no partial or temporary file remains.
 */
#include "anvil/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "anvil/table_reader.h"
#include "anvil/layouts.h"
#include "fixtures/forge_builder.h"
#include "fixtures/temp_folder.h"
#include "platform/error.h"
#include "tests/support/error_text.h"
#include "tests/support/open_archive.h"
#include "tests/support/os_errors.h"
#include "tests/support/recording_progress.h"
#include "tests/support/row_name.h"
#include "tests/support/same_bytes.h"
#include "tests/support/sparse_file.h"

#ifndef _WIN32
#include "tests/support/failing_close.h"
#endif

namespace kestrin::test {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;

// Versions 28 and 29 tell of the second block as they carry it.
bool AnnouncesSecondBlock(const ForgeFixture& fixture) { return fixture.secondBlock && fixture.version >= 28; }

// Four entries chosen to cover a small entry, one far larger, a tiny one and an empty one. The
// second name holds a folder separator, which the exported name turns into an underscore.
std::vector<FixtureEntry> FourEntries() {
    return {
        {NameBytes("first"), CountingBytes(3000, 1)},
        {NameBytes("dir/second"), CountingBytes(70000, 2)},
        {NameBytes("third"), CountingBytes(17, 3)},
        {NameBytes("empty"), Bytes{}},
    };
}

// The exported names, in entry order: the entry's index, a hyphen, then the name with '/' written
// as '_'. The folder's files add ".data" to these, as the Put calls show.
const std::vector<std::string> FourNames = {"0-first", "1-dir_second", "2-third", "3-empty"};
// The stored data sizes, index for index with FourEntries and FourNames; EntryEvents pairs the two
// lists into the expected progress events.
const std::vector<int64_t> FourSizes = {3000, 70000, 17, 0};

// The layout name is left empty because only the version and the two flags shape the archive built
// here.
ForgeFixture Fixture(int32_t version, bool ac1 = false, bool secondBlock = false) {
    return FixtureOf({"", version, ac1, secondBlock}, FourEntries());
}

// Keeps RebuildLayouts' order, so test rows come out in the same order as the table.
std::vector<ArchiveLayout> LayoutsWhere(const std::function<bool(const ArchiveLayout&)>& keep) {
    std::vector<ArchiveLayout> layouts;
    std::copy_if(std::begin(RebuildLayouts), std::end(RebuildLayouts), std::back_inserter(layouts), keep);
    return layouts;
}

// An archive on disk, the folder it is exported to, and its rebuilt form.
struct Workbench {
    // Declared first on purpose: members are set up in declaration order, and the three paths
    // below are built from the folder.
    TempFolder folder;
    std::string archive = folder / "game.forge";
    // Ends with a separator, so Put and the tests can join a file name by plain string
    // concatenation.
    std::string exported = (folder.Path() / "exported" / "").string();
    // The name the rebuild is expected to write to, next to the source; Names() shows whether it
    // exists.
    std::string rebuilt = archive + ".NEW";
    // Records only what Import reports; Export passes its own recorder so its events do not mix
    // into the ones the tests compare.
    RecordingProgress progress;

    // After construction the folder holds exactly SourceOnly.
    explicit Workbench(const Bytes& bytes) {
        WriteFileBytes(archive, bytes);
        fs::create_directory(folder.Path() / "exported");
    }

    void Export() const {
        RecordingProgress ignored;
        ExportArchive(archive, exported, ignored);
    }
    // Throws on any failure, so a test that expects success fails at this call and not at a later
    // byte comparison.
    anvil::ImportAccount Import() { return RebuildArchive(archive, exported, progress); }
    // The message of the rebuild's error, when it is a CannotRebuild.
    std::string CannotRebuildError() {
        // CannotRebuild is caught first so it can be told apart from every other Error. Any other
        // Error comes back with a prefix, and a rebuild that succeeds comes back as "no error", so
        // a wrong outcome shows in the failed comparison.
        try {
            Import();
        } catch (const anvil::CannotRebuild& error) {
            return Described(error);
        } catch (const Error& error) {
            return std::string("not CannotRebuild: ") + error.what();
        }
        return "no error";
    }
    // Writes into the exported folder under the given name; names that match no entry are left for
    // the rebuild to count as unused.
    void Put(const std::string& name, const Bytes& bytes) const { WriteFileBytes(exported + name, bytes); }
    Bytes Rebuilt() const { return ReadFileBytes(rebuilt); }
    // The names in the archive's folder: a temporary left behind shows here.
    std::vector<std::string> Names() const { return FolderNames(folder.Path()); }
};

// What the folder holds when the rebuild wrote nothing; an extra name would mean a partial file or
// a temporary stayed behind.
const std::vector<std::string> SourceOnly = {"exported", "game.forge"};
// What the folder holds after a rebuild that finished, or when an earlier rebuilt archive was
// kept.
const std::vector<std::string> SourceAndRebuilt = {"exported", "game.forge", "game.forge.NEW"};

// Where each entry's region begins in a rebuilt archive, read from its index table.
std::vector<int64_t> EntryStarts(const Bytes& rebuilt, const ForgeFixture& fixture) {
    // Uses the layout of the fixture, not of the rebuilt file. This works because the tables stay
    // where they were (see MisplacedTables), and the first 8 bytes of each index record hold the
    // entry's offset.
    const auto layout = LayoutOf(fixture);
    std::vector<int64_t> starts;
    for (std::size_t i = 0; i < fixture.entries.size(); ++i)
        starts.push_back(GetInt64(rebuilt, layout.indexTableOffset + static_cast<int64_t>(i) * layout.indexRecordSize));
    return starts;
}

// Makes sure that tests parameterised over RebuildLayouts reach every version the archive code
// knows.
TEST(RebuildLayouts, CoverEveryVersion) {
    for (const int32_t version : anvil::ArchiveLayouts::Versions)
        EXPECT_TRUE(std::any_of(std::begin(RebuildLayouts), std::end(RebuildLayouts), [&](const ArchiveLayout& layout) {
            return layout.version == version;
        })) << version;
}

class EveryLayout : public testing::TestWithParam<ArchiveLayout> {
protected:
    ForgeFixture LayoutFixture() const { return FixtureOf(GetParam(), FourEntries()); }
};

INSTANTIATE_TEST_SUITE_P(Layouts, EveryLayout, testing::ValuesIn(RebuildLayouts), RowName());

// Exporting and rebuilding an unchanged archive must give back identical bytes. Every one of the
// four exported files is taken, and no file is left over.
TEST_P(EveryLayout, ExportedAndRebuiltIsTheSameArchive) {
    const auto original = BuildForge(LayoutFixture());
    Workbench bench(original);
    bench.Export();
    const auto account = bench.Import();
    EXPECT_TRUE(SameBytes(bench.Rebuilt(), original));
    EXPECT_EQ(account.entries, 4);
    EXPECT_EQ(account.taken, 4);
    EXPECT_TRUE(account.unused.empty());
    EXPECT_EQ(account.unusedCount, 0);
    EXPECT_EQ(bench.Names(), SourceAndRebuilt) << "no temporary stays";
}

// Each entry is announced before its copy; the second block after the entries, by the
// versions that tell of it.
TEST_P(EveryLayout, EmptyFolderKeepsEveryStoredEntry) {
    // With nothing in the folder, every entry is kept with its stored bytes: taken is 0 and the
    // events carry the stored sizes.
    const auto fixture = LayoutFixture();
    const auto original = BuildForge(fixture);
    Workbench bench(original);
    const auto account = bench.Import();
    EXPECT_TRUE(SameBytes(bench.Rebuilt(), original));
    auto expected = EntryEvents(FourNames, FourSizes);
    if (AnnouncesSecondBlock(fixture)) expected.push_back("second block");
    EXPECT_EQ(bench.progress.events, expected);
    EXPECT_EQ(account.entries, 4);
    EXPECT_EQ(account.taken, 0);
}

// Three files replace entries: one larger, one smaller and one empty. Entry 3 has no file and
// stays empty. The file "9-unrelated" matches no entry index, so it is counted as unused and not
// taken.
TEST_P(EveryLayout, ReplacedEntriesTakeTheFilesBytesAndSizes) {
    const auto fixture = LayoutFixture();
    const Bytes larger = CountingBytes(200000, 9);
    const Bytes smaller = CountingBytes(5, 7);
    Workbench bench(BuildForge(fixture));
    bench.Put("0-first.data", larger);
    bench.Put("1-dir_second.data", smaller);
    bench.Put("2-third.data", Bytes{});
    bench.Put("9-unrelated.data", Bytes{1});
    const auto account = bench.Import();
    auto events = EntryEvents(FourNames, {200000, 5, 0, 0});
    if (AnnouncesSecondBlock(fixture)) events.push_back("second block");
    EXPECT_EQ(bench.progress.events, events);
    EXPECT_EQ(account.entries, 4);
    EXPECT_EQ(account.taken, 3);
    EXPECT_EQ(account.unusedCount, 1);
    ASSERT_EQ(account.unused.size(), 1u);
    EXPECT_EQ(account.unused.begin()->name, "9-unrelated.data");

    // The sizes stand in every record that holds one; the fields a rebuild does not set stay.
    const Bytes expected[] = {larger, smaller, Bytes{}, Bytes{}};
    const auto rebuilt = bench.Rebuilt();
    const auto layout = LayoutOf(fixture);
    // Raw-record versions (25, 26) use a narrower index record, so the size and the field before
    // it lie at different offsets than in later versions.
    const bool raw = HasRawRecords(fixture.version);
    for (int64_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const auto size = static_cast<int32_t>(expected[i].size());
        const int64_t index = layout.indexTableOffset + i * layout.indexRecordSize;
        const int64_t name = layout.nameTableOffset + i * layout.nameRecordSize;
        // The size lies at +12 in raw-record layouts and at +16 in the others.
        EXPECT_EQ(GetInt32(rebuilt, index + (raw ? 12 : 16)), size);
        // The field at +8 is 32-bit in raw-record layouts and 64-bit in the others. The test
        // expects it to keep the fixture's value, since the rebuild does not set it.
        EXPECT_EQ(raw ? GetInt32(rebuilt, index + 8) : GetInt64(rebuilt, index + 8), 0x100 + i);
        // The name record starts with the size too, followed at +4 by a 64-bit field that must
        // stay unchanged.
        EXPECT_EQ(GetInt32(rebuilt, name), size);
        EXPECT_EQ(GetInt64(rebuilt, name + 4), 0x2000 + i);
        if (raw) {
            // In raw-record layouts the entry's region starts with its raw record, which also
            // holds the size (+395) and a field the rebuild must leave alone (+391).
            const int64_t region = GetInt64(rebuilt, index);
            EXPECT_EQ(GetInt32(rebuilt, region + 395), size);
            EXPECT_EQ(GetInt32(rebuilt, region + 391), 0x3000 + i);
        }
    }

    // Exported again, the rebuilt archive gives the files' bytes back.
    const std::string again = bench.folder / "again.forge";
    // Works on a copy with a separate export folder, so the second export cannot touch the rebuilt
    // file or the first folder.
    fs::copy_file(bench.rebuilt, again);
    const auto out = (bench.folder.Path() / "again" / "").string();
    fs::create_directory(bench.folder.Path() / "again");
    RecordingProgress progress;
    ExportArchive(again, out, progress);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(SameBytes(ReadFileBytes(out + FourNames[i] + ".data"), expected[i])) << i;
}

class LargeEntries : public testing::TestWithParam<ArchiveLayout> {};

// Large entries go from file to file rather than gathered with the small ones: their bytes land
// exactly where the small ones would, with the records and padding around them.
TEST_P(LargeEntries, LandInPlace) {
    // Two entries above a million bytes take the file-to-file path, between small ones that are
    // gathered, so both paths and the seams between them are covered.
    auto fixture = FixtureOf(GetParam(), {{NameBytes("small"), CountingBytes(10, 1)},
                                          {NameBytes("stored"), CountingBytes(1300000, 2)},
                                          {NameBytes("replaced"), CountingBytes(1200000, 3)},
                                          {NameBytes("last"), CountingBytes(5, 4)}});
    Workbench bench(BuildForge(fixture));
    // An odd size, so that the data's end does not fall on any power-of-two boundary and the
    // padding after it counts.
    const auto replacement = CountingBytes(1500007, 7);
    bench.Put("2-replaced.data", replacement);
    bench.Import();
    // The fixture is changed only after the original was built, so BuildForge makes the expected
    // archive, with its records and padding, for the new data.
    fixture.entries[2].data = replacement;
    EXPECT_TRUE(SameBytes(bench.Rebuilt(), BuildForge(fixture)));
}

INSTANTIATE_TEST_SUITE_P(Layouts, LargeEntries, testing::ValuesIn(RebuildLayouts), RowName());

class UnpaddedVersion : public testing::TestWithParam<int32_t> {};

// A gap in front of each entry is not kept: the entries of versions without padding follow one
// another right behind the tables.
TEST_P(UnpaddedVersion, EntriesStandBackToBack) {
    // The builder puts 100 bytes in front of each entry; the rebuild must drop them.
    auto fixture = Fixture(GetParam());
    fixture.gapBeforeEntry = 100;
    const auto original = BuildForge(fixture);
    Workbench bench(original);
    bench.Import();
    const auto rebuilt = bench.Rebuilt();
    const auto layout = LayoutOf(fixture);
    // The expected archive is the original prefix up to the first entry, followed by each entry's
    // data with nothing in between.
    Bytes expected(original.begin(), original.begin() + layout.firstEntryOffset);
    for (const auto& entry : fixture.entries) expected.insert(expected.end(), entry.data.begin(), entry.data.end());
    ASSERT_EQ(rebuilt.size(), expected.size());
    // Example with FourEntries: the offsets are the first entry's offset plus 0, 3000, 73000 and
    // 73017. The empty last entry's offset equals the file's end.
    int64_t offset = layout.firstEntryOffset;
    for (std::size_t i = 0; i < fixture.entries.size(); ++i) {
        const auto record = layout.indexTableOffset + static_cast<int64_t>(i) * layout.indexRecordSize;
        EXPECT_EQ(GetInt64(rebuilt, record), offset) << "entry " << i;
        // The expected prefix was copied from the original, whose index held the offsets with the
        // gaps, so each record is patched to the new offset.
        PutInt64(expected, record, offset);
        offset += static_cast<int64_t>(fixture.entries[i].data.size());
    }
    EXPECT_TRUE(SameBytes(rebuilt, expected));
}

// The versions without raw records, which have no padding; this uses the same test as
// HasRawRecords.
std::vector<int32_t> UnpaddedVersions() {
    std::vector<int32_t> versions;
    std::copy_if(anvil::ArchiveLayouts::Versions.begin(), anvil::ArchiveLayouts::Versions.end(),
                 std::back_inserter(versions), [](int32_t version) { return !HasRawRecords(version); });
    return versions;
}

INSTANTIATE_TEST_SUITE_P(Versions, UnpaddedVersion, testing::ValuesIn(UnpaddedVersions()), VersionRowName());

class ManyEntries : public testing::TestWithParam<int32_t> {};

// Enough entries that every table, of the smallest records too, is read and rewritten in more
// than one piece: each entry keeps its name, its data and its place across the pieces' seams.
TEST_P(ManyEntries, CrossTheSeamsOfTheTablePieces) {
    // With records of 16 bytes, the smallest, this count fills one table piece and runs two
    // records past it, so every table is split at least once.
    const auto count = static_cast<int32_t>(anvil::TablePieceBytes / 16 + 2);
    ForgeFixture fixture;
    fixture.version = GetParam();
    for (int32_t i = 0; i < count; ++i)
        fixture.entries.push_back({NameBytes("e" + std::to_string(i)), Bytes{static_cast<uint8_t>(i), 1}});
    const auto original = BuildForge(fixture);
    Workbench bench(original);
    const auto account = bench.Import();
    EXPECT_EQ(account.entries, count);
    ASSERT_EQ(bench.progress.entries.size(), static_cast<std::size_t>(count));
    const auto wrong =
        std::find_if(bench.progress.entries.begin(), bench.progress.entries.end(), [](const anvil::Entry& entry) {
            // The reported name must be the entry's index, a hyphen and its own name, and every
            // entry is 2 bytes.
            return entry.name != std::to_string(entry.index) + "-e" + std::to_string(entry.index) || entry.size != 2;
        });
    // gtest only evaluates the message when the check fails, and then wrong points at an entry.
    EXPECT_TRUE(wrong == bench.progress.entries.end()) << "entry " << wrong->index << ": " << wrong->name;
    EXPECT_TRUE(SameBytes(bench.Rebuilt(), original));
}

INSTANTIATE_TEST_SUITE_P(Versions, ManyEntries, testing::ValuesIn(anvil::ArchiveLayouts::Versions), VersionRowName());

// Version 26 pads each entry's raw record and data together to whole 2048-byte blocks; the record
// takes 440 bytes (2048 - 1608).
TEST(Rebuild, Version26PadsRecordAndDataToWholeBlocks) {
    const auto fixture = Fixture(26);
    Workbench bench(BuildForge(fixture));
    bench.Put("0-first.data", Bytes{});
    // 440 + 1608 = 2048 exactly, so entry 1 takes a single block with no padding.
    bench.Put("1-dir_second.data", Bytes(1608, 5));
    // 440 + 3656 = 4096, so entry 2 takes exactly two blocks.
    bench.Put("2-third.data", Bytes(1608 + 2048, 6));
    bench.Import();
    const auto starts = EntryStarts(bench.Rebuilt(), fixture);
    EXPECT_EQ(starts[1] - starts[0], 2048) << "an empty entry: record and 1608 zeros";
    EXPECT_EQ(starts[2] - starts[1], 2048) << "1608 bytes need no padding";
    EXPECT_EQ(starts[3] - starts[2], 4096);
}

struct PositionPaddingRow {
    const char* name;
    bool ac1;
    std::vector<int64_t> blocks;  // the block each entry's padding ends on
};

class Version25Padding : public testing::TestWithParam<PositionPaddingRow> {};

// Version 25 pads each entry to a block size that depends on its place in the archive and on the
// archive kind.
TEST_P(Version25Padding, EndsEachEntryOnItsBlock) {
    const auto& row = GetParam();
    const auto fixture = Fixture(25, row.ac1);
    Workbench bench(BuildForge(fixture));
    bench.Import();
    const auto rebuilt = bench.Rebuilt();
    // Shifting the starts by one and adding the file size gives the offset where each entry's
    // padding ends.
    auto ends = EntryStarts(rebuilt, fixture);
    ends.erase(ends.begin());
    ends.push_back(static_cast<int64_t>(rebuilt.size()));
    for (std::size_t i = 0; i < ends.size(); ++i) EXPECT_EQ(ends[i] % row.blocks[i], 0) << "entry " << i;
}

// Outside AC1 the first entry ends on a 32768 block and the rest on 2048. In AC1 it is the last
// entry that ends on 32768.
const PositionPaddingRow PositionPaddingRows[] = {
    {"FirstEntryOnALargeBlock", false, {32768, 2048, 2048, 2048}},
    {"AC1LastEntryOnALargeBlock", true, {2048, 2048, 2048, 32768}},
};
INSTANTIATE_TEST_SUITE_P(Kinds, Version25Padding, testing::ValuesIn(PositionPaddingRows), RowName());

// When the data ends exactly on the block, a whole extra block of padding follows instead of none.
TEST(Rebuild, Version25PadsAWholeBlockWhenTheDataEndsOnABoundary) {
    const auto fixture = Fixture(25);
    const auto layout = LayoutOf(fixture);
    Workbench bench(BuildForge(fixture));
    // Entry 0's data begins 440 bytes behind the prefix; this size ends it exactly on 32768.
    bench.Put("0-first.data", Bytes(static_cast<std::size_t>(32768 - layout.firstEntryOffset - 440), 1));
    bench.Import();
    EXPECT_EQ(EntryStarts(bench.Rebuilt(), fixture)[1], 65536);
}

struct KindRow {
    const char* name;
    int32_t versionControl1;
    int32_t versionControl2;
    bool ac1;
};

class Version25Kind : public testing::TestWithParam<KindRow> {};

// An archive is of the AC1 kind, padded as such, only with 1 and 2 in its two markers.
TEST_P(Version25Kind, TakesBothMarkers) {
    const auto& row = GetParam();
    const auto fixture = Fixture(25, row.ac1);
    auto bytes = BuildForge(fixture);
    const auto layout = LayoutOf(fixture);
    // The two markers lie at +4 and +28 of the header; they are overwritten after the build so
    // that the fixture's other bytes stay as built.
    PutInt32(bytes, layout.headerOffset + 4, row.versionControl1);
    PutInt32(bytes, layout.headerOffset + 28, row.versionControl2);
    Workbench bench(bytes);
    bench.Import();
    EXPECT_TRUE(SameBytes(bench.Rebuilt(), bytes));
}

// Only (1, 2) is AC1; either value alone, none at all, or both swapped give the other kind.
const KindRow KindRows[] = {
    {"BothMarkers", 1, 2, true}, {"SecondMarkerOff", 1, 3, false}, {"FirstMarkerOff", 0, 2, false},
    {"NoMarkers", 0, 0, false},  {"MarkersSwapped", 2, 1, false},
};
INSTANTIATE_TEST_SUITE_P(Markers, Version25Kind, testing::ValuesIn(KindRows), RowName());

class CarriedSecondBlock : public testing::TestWithParam<ArchiveLayout> {};

// The block's record moves behind the last entry with the tables behind it; the link to it and
// its table offsets move by the same distance, its own link stays.
TEST_P(CarriedSecondBlock, MovesToTheEnd) {
    const auto fixture = FixtureOf(GetParam(), FourEntries());
    const auto original = BuildForge(fixture);
    const auto layout = LayoutOf(fixture);
    // The link at fileDataOffset + 16 gives the second block's record. From there to the file's
    // end is the tail that must move as a whole.
    const int64_t next = GetInt64(original, layout.fileDataOffset + 16);
    Workbench bench(original);
    // The entry grows from 70000 to 100000 bytes, so the block has to move; ASSERT_NE stops the
    // test if it did not.
    bench.Put("1-dir_second.data", CountingBytes(100000, 4));
    bench.Import();
    const auto rebuilt = bench.Rebuilt();
    const int64_t tail = static_cast<int64_t>(original.size()) - next;
    const int64_t moved = static_cast<int64_t>(rebuilt.size()) - tail;
    const int64_t shift = moved - next;
    ASSERT_NE(shift, 0);
    // The tail's length stays the same, so it must begin this far from the rebuilt file's end.
    EXPECT_EQ(GetInt64(rebuilt, layout.fileDataOffset + 16), moved) << "the link follows the block";
    // The block's two table offsets, at +8 and +32, move by the same shift as the record.
    EXPECT_EQ(GetInt64(rebuilt, moved + 8), GetInt64(original, next + 8) + shift);
    EXPECT_EQ(GetInt64(rebuilt, moved + 32), GetInt64(original, next + 32) + shift);
    // The block's own link at +16 stays -1, and its count at +0 stays 1.
    EXPECT_EQ(GetInt64(rebuilt, moved + 16), -1);
    EXPECT_EQ(GetInt32(rebuilt, moved), 1);
    // Beyond its 48-byte header the block's bytes are copied unchanged.
    EXPECT_TRUE(std::equal(original.begin() + next + 48, original.end(), rebuilt.begin() + moved + 48));
    EXPECT_EQ(bench.progress.events.back() == "second block", AnnouncesSecondBlock(fixture));
}

INSTANTIATE_TEST_SUITE_P(Layouts, CarriedSecondBlock, testing::ValuesIn(LayoutsWhere([](const ArchiveLayout& layout) {
                             return layout.secondBlock;
                         })),
                         RowName());

class UncarriedSecondBlock : public testing::TestWithParam<ArchiveLayout> {};

// These versions do not carry a second block: the rebuilt file ends where the block's record
// stood, the link keeps the value it was read with, and no "second block" event is reported.
TEST_P(UncarriedSecondBlock, EndsTheRebuildWithTheLastEntry) {
    const auto fixture = FixtureOf(GetParam(), FourEntries());
    const auto original = BuildForge(fixture);
    const auto layout = LayoutOf(fixture);
    Workbench bench(original);
    bench.Import();
    const auto rebuilt = bench.Rebuilt();
    const int64_t next = GetInt64(original, layout.fileDataOffset + 16);
    EXPECT_EQ(GetInt64(rebuilt, layout.fileDataOffset + 16), next) << "the link stays as read";
    EXPECT_EQ(static_cast<int64_t>(rebuilt.size()), next);
    EXPECT_EQ(bench.progress.events, EntryEvents(FourNames, FourSizes));
}

// Fields are name, version, AC1 and second block; each row has a second block that the rebuild is
// not to carry.
const ArchiveLayout UncarriedLayouts[] = {
    {"V25", 25, false, true},
    {"V26", 26, false, true},
    {"V27", 27, false, true},
};
INSTANTIATE_TEST_SUITE_P(Layouts, UncarriedSecondBlock, testing::ValuesIn(UncarriedLayouts), RowName());

// One way of damaging a second block that the rebuild would carry.
struct DamagedSecondBlockRow {
    const char* name;
    // Changes the archive whose second block's record stands at `next`.
    std::function<void(Bytes&, const ForgeLayout&, int64_t next)> craft;
};

class DamagedSecondBlock : public testing::TestWithParam<std::tuple<ArchiveLayout, DamagedSecondBlockRow>> {};

// A carried block cut short, or whose tables lie past the end, would be completed with zeros in
// the rebuilt archive: the archive is refused, for an export too, before anything is written.
TEST_P(DamagedSecondBlock, IsRefusedBeforeAnythingIsWritten) {
    // Each layout that carries a second block is combined with each kind of damage.
    const auto& [layout, row] = GetParam();
    const auto fixture = FixtureOf(layout, {{NameBytes("a"), CountingBytes(10)}});
    auto bytes = BuildForge(fixture);
    const auto forgeLayout = LayoutOf(fixture);
    // The craft gets the original link, so rows can change the block's record where it stands.
    row.craft(bytes, forgeLayout, GetInt64(bytes, forgeLayout.fileDataOffset + 16));
    Workbench bench(bytes);
    // Both export and import must refuse with the same error, and neither may write anything.
    EXPECT_EQ(ErrorText([&] { bench.Export(); }), "SecondBlockPastEnd");
    EXPECT_EQ(ErrorText([&] { bench.Import(); }), "SecondBlockPastEnd");
    EXPECT_TRUE(fs::is_empty(bench.exported));
    EXPECT_EQ(bench.Names(), SourceOnly);
}

// Links cut short, past the end or negative; table offsets at or near the end; counts too large
// for the file or negative.
const DamagedSecondBlockRow DamagedSecondBlocks[] = {
    {"RecordCutShort", [](Bytes& b, const ForgeLayout& l,
                          int64_t) { PutInt64(b, l.fileDataOffset + 16, static_cast<int64_t>(b.size()) - 20); }},
    {"RecordPastTheEnd", [](Bytes& b, const ForgeLayout& l,
                            int64_t) { PutInt64(b, l.fileDataOffset + 16, static_cast<int64_t>(b.size()) + 1000); }},
    {"NegativeRecordOffset", [](Bytes& b, const ForgeLayout& l, int64_t) { PutInt64(b, l.fileDataOffset + 16, -2); }},
    {"IndexTablePastTheEnd",
     [](Bytes& b, const ForgeLayout&, int64_t next) { PutInt64(b, next + 8, static_cast<int64_t>(b.size())); }},
    {"NameTablePastTheEnd",
     [](Bytes& b, const ForgeLayout&, int64_t next) { PutInt64(b, next + 32, static_cast<int64_t>(b.size()) - 10); }},
    {"CountPastWhatTheFileHolds", [](Bytes& b, const ForgeLayout&, int64_t next) { PutInt32(b, next, 100000); }},
    {"NegativeCount", [](Bytes& b, const ForgeLayout&, int64_t next) { PutInt32(b, next, -1); }},
};

// The layouts whose rebuild carries a second block.
std::vector<ArchiveLayout> CarryingLayouts() {
    return LayoutsWhere([](const ArchiveLayout& layout) { return layout.secondBlock; });
}

INSTANTIATE_TEST_SUITE_P(Layouts, DamagedSecondBlock,
                         testing::Combine(testing::ValuesIn(CarryingLayouts()), testing::ValuesIn(DamagedSecondBlocks)),
                         PairRowName());

class NoEntries : public testing::TestWithParam<ArchiveLayout> {};

// With no entries there is nothing to rewrite, so the rebuilt file equals the source and no event
// is reported.
TEST_P(NoEntries, CopiesTheArchiveAsItIs) {
    const auto original = BuildForge(FixtureOf(GetParam(), {}));
    Workbench bench(original);
    const auto account = bench.Import();
    EXPECT_TRUE(SameBytes(bench.Rebuilt(), original));
    EXPECT_TRUE(bench.progress.events.empty());
    EXPECT_EQ(account.entries, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, NoEntries, testing::ValuesIn(LayoutsWhere([](const ArchiveLayout& layout) {
                             return layout.secondBlock;
                         })),
                         RowName());

struct MisplacedTablesRow {
    const char* name;
    std::function<void(Bytes&, const ForgeLayout&)> craft;
};

class MisplacedTables : public testing::TestWithParam<MisplacedTablesRow> {};

// Rewritten in place, tables anywhere but in front of the entries would overwrite entry data.
TEST_P(MisplacedTables, WriteNoArchive) {
    // Version 27 has no padding, so the offsets set by the crafts are used exactly as written.
    const auto fixture = Fixture(27);
    auto bytes = BuildForge(fixture);
    GetParam().craft(bytes, LayoutOf(fixture));
    Workbench bench(bytes);
    EXPECT_EQ(bench.CannotRebuildError(), "TablesOutsidePrefix");
    EXPECT_EQ(bench.Names(), SourceOnly);
}

const MisplacedTablesRow MisplacedTablesRows[] = {
    {"IndexTableBehindTheEntries",
     [](Bytes& b, const ForgeLayout& l) {
         // Takes the four index records first, then points the index-table offset at the current
         // end before the records are appended there, so the offset is the table's new place.
         const auto from = b.begin() + l.indexTableOffset;
         const Bytes table(from, from + 4 * l.indexRecordSize);
         PutInt64(b, l.fileDataOffset + 8, static_cast<int64_t>(b.size()));
         b.insert(b.end(), table.begin(), table.end());
     }},
    {"NameTableOverlappingTheFirstEntry",
     [](Bytes& b, const ForgeLayout& l) { PutInt64(b, l.fileDataOffset + 32, l.nameTableOffset + 1); }},
    {"FirstEntryInsideTheNameTable",
     [](Bytes& b, const ForgeLayout& l) { PutInt64(b, l.indexTableOffset, l.nameTableOffset + 100); }},
};
INSTANTIATE_TEST_SUITE_P(Rows, MisplacedTables, testing::ValuesIn(MisplacedTablesRows), RowName());

#ifndef _WIN32
// POSIX only: Windows lets no other program change the archive while it is read, and the failing
// close comes through the linker's seam (tests/support/failing_close.h), which Windows has not.
struct EarlierRow {
    // Each failure test runs with and without an earlier rebuilt archive at the target name.
    const char* name;
    bool earlierRebuilt;  // a rebuilt archive of an earlier run stands at the name
};

const EarlierRow EarlierRows[] = {{"NoEarlierRebuiltArchive", false}, {"EarlierRebuiltArchiveStays", true}};

// A failure part way leaves no partial file, and an earlier rebuilt archive as it was.
void ExpectNothingLeftOf(const Workbench& bench, const EarlierRow& row) {
    if (row.earlierRebuilt) {
        EXPECT_EQ(bench.Names(), SourceAndRebuilt);
        EXPECT_EQ(bench.Rebuilt(), (Bytes{'o', 'l', 'd'}));
    } else {
        EXPECT_EQ(bench.Names(), SourceOnly);
    }
}

class SourceEndingEarly : public testing::TestWithParam<EarlierRow> {};

// The archive is cut after it was judged whole, as by another program while it is read.
TEST_P(SourceEndingEarly, FailsTheRebuildAndLeavesNoPartialFile) {
    const auto fixture = Fixture(27);
    const Bytes bytes = BuildForge(fixture);
    Workbench bench(bytes);
    if (GetParam().earlierRebuilt) WriteFileBytes(bench.rebuilt, Bytes{'o', 'l', 'd'});
    const int64_t cut = static_cast<int64_t>(bytes.size()) - 2;
    {
        auto archive = anvil::Archive::Open(bench.archive);
        fs::resize_file(bench.archive, static_cast<std::uintmax_t>(cut));
        EXPECT_EQ(ErrorText([&] { archive.Rebuild(bench.exported, bench.rebuilt, bench.progress); }),
                  "Cannot read \"" + bench.archive + "\". " + EndsAt(cut));
    }
    ExpectNothingLeftOf(bench, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, SourceEndingEarly, testing::ValuesIn(EarlierRows), RowName());

class RebuiltArchiveCloseFailing : public testing::TestWithParam<EarlierRow> {};

TEST_P(RebuiltArchiveCloseFailing, LeavesNoRebuiltArchiveAndNoTemporary) {
    // Version 28 with a second block, so the rebuild runs all the way to the end before its file
    // is closed.
    Workbench bench(BuildForge(Fixture(28, false, true)));
    if (GetParam().earlierRebuilt) WriteFileBytes(bench.rebuilt, Bytes{'o', 'l', 'd'});
    {
        // Closes fail only while this object lives; the scope ends before the folder is checked.
        const ClosesFail closesFail;
        try {
            bench.Import();
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            // The failure is reported as a write to the rebuilt name, not to any temporary name.
            EXPECT_EQ(error.Action(), FileAction::Write);
            EXPECT_EQ(error.Path(), bench.rebuilt);
        }
    }
    ExpectNothingLeftOf(bench, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Rows, RebuiltArchiveCloseFailing, testing::ValuesIn(EarlierRows), RowName());

struct PermissionsRow {
    const char* name;
    fs::perms permissions;
};

class RebuiltArchivePermissions : public testing::TestWithParam<PermissionsRow> {};

// A private archive stays private in its rebuilt form, whatever the umask lets a new file have.
TEST_P(RebuiltArchivePermissions, AreTheSources) {
    // A umask of 0077 would take the group and others bits from a new file. The "ReadableByAll"
    // row shows that the rebuilt file's permissions come from the source, not from the umask.
    Workbench bench(BuildForge(Fixture(27)));
    fs::permissions(bench.archive, GetParam().permissions);
    const mode_t mask = ::umask(0077);
    bench.Import();
    ::umask(mask);
    EXPECT_EQ(fs::status(bench.rebuilt).permissions(), GetParam().permissions);
}

const PermissionsRow PermissionsRows[] = {
    {"Private", fs::perms::owner_read | fs::perms::owner_write},
    {"ReadableByAll", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
};
INSTANTIATE_TEST_SUITE_P(Rows, RebuiltArchivePermissions, testing::ValuesIn(PermissionsRows), RowName());
#endif

// Found before any entry is written, and named as the file the user asked for.
TEST(Rebuild, RebuiltArchiveThatCannotBeCreatedWritesNothing) {
    Workbench bench(BuildForge(Fixture(29)));
    // A folder standing at the rebuilt name makes creating the file fail, before any entry is read
    // or reported.
    fs::create_directory(bench.rebuilt);
    EXPECT_EQ(bench.CannotRebuildError(),
              "Cannot create file \"" + bench.rebuilt + "\". " + OsFailureText(OsFailure::FolderAsFile));
    EXPECT_TRUE(bench.progress.events.empty());
    // The folder that blocked the name stays empty, and so does the list of events.
    EXPECT_TRUE(fs::is_empty(bench.rebuilt));
    EXPECT_EQ(bench.Names(), SourceAndRebuilt);
}

TEST(Rebuild, FolderThatCannotBeReadWritesNothing) {
    Workbench bench(BuildForge(Fixture(26)));
    // Without the exported folder the rebuild fails on reading it, and the folder then holds only
    // the archive.
    fs::remove(bench.folder.Path() / "exported");
    EXPECT_EQ(ErrorText([&] { bench.Import(); }),
              "Cannot read the folder \"" + bench.exported + "\". " + OsFailureText(OsFailure::MissingFolder));
    EXPECT_EQ(bench.Names(), std::vector<std::string>{"game.forge"});
}

TEST(Rebuild, ExportedFileTooLargeForTheSizeFieldsIsAnError) {
    Workbench bench(BuildForge(Fixture(27)));
    const auto huge = bench.exported + "1-dir_second.data";
    // 2^31 bytes is one more than an int32 can hold (2147483647), and the sizes are stored as
    // 32-bit fields. The test skips where no sparse file can be made.
    if (!WriteSparseFile(huge, int64_t{1} << 31, {})) GTEST_SKIP() << "the file system makes no sparse files";
    EXPECT_EQ(ErrorText([&] { bench.Import(); }), "FileTooLargeForEntry \"" + huge + "\"");
    EXPECT_EQ(bench.Names(), SourceOnly);
}

}  // namespace
}  // namespace kestrin::test
