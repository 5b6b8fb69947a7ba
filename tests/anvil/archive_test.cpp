#include "anvil/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

#include "anvil/layouts.h"
#include "fixtures/forge_builder.h"
#include "fixtures/temp_folder.h"
#include "platform/error.h"
#include "tests/support/error_text.h"
#include "tests/support/open_archive.h"
#include "tests/support/recording_progress.h"
#include "tests/support/row_name.h"

namespace kestrin::test {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;
using anvil::ArchiveLayouts;

std::vector<int32_t> VersionsWithRawRecords() {
    std::vector<int32_t> versions;
    std::copy_if(ArchiveLayouts::Versions.begin(), ArchiveLayouts::Versions.end(), std::back_inserter(versions),
                 HasRawRecords);
    return versions;
}

ForgeFixture ThreeEntries(int32_t version) {
    ForgeFixture fixture;
    fixture.version = version;
    fixture.entries = {
        {NameBytes("a/b"), CountingBytes(100, 1)},
        {NameBytes("sounds\\boom:1.wav"), CountingBytes(5000, 2)},
        {NameBytes("a/b"), Bytes{}},
    };
    return fixture;
}

const std::vector<std::string> ThreeNames = {"0-a_b", "1-sounds_boom_1.wav", "2-a_b"};

// An archive file written from bytes, with a folder to export into, in a folder of their own.
struct ArchiveOnDisk {
    TempFolder folder;
    std::string path = folder / "test.forge";
    std::string out = (folder.Path() / "out" / "").string();

    explicit ArchiveOnDisk(const Bytes& bytes) {
        WriteFileBytes(path, bytes);
        fs::create_directory(folder.Path() / "out");
    }

    std::string OpenError() const {
        return ErrorText([&] { anvil::Archive::Open(path); });
    }
    // The export's message, and what it reported until then.
    std::string ExportError(RecordingProgress& progress) const {
        return ErrorText([&] { ExportArchive(path, out, progress); });
    }
};

class EveryVersion : public testing::TestWithParam<int32_t> {};

INSTANTIATE_TEST_SUITE_P(Versions, EveryVersion, testing::ValuesIn(ArchiveLayouts::Versions), VersionRowName());

TEST_P(EveryVersion, FindsEveryEntryWithItsNameDataAndSize) {
    const auto fixture = ThreeEntries(GetParam());
    const auto bytes = BuildForge(fixture);
    ArchiveOnDisk archive(bytes);
    EXPECT_EQ(anvil::Archive::Open(archive.path).EntryCount(), 3);
    RecordingProgress progress;
    ExportArchive(archive.path, archive.out, progress);
    ASSERT_EQ(progress.entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& entry = progress.entries[i];
        EXPECT_EQ(entry.index, static_cast<int32_t>(i));
        EXPECT_EQ(entry.name, ThreeNames[i]);
        EXPECT_EQ(entry.size, static_cast<int32_t>(fixture.entries[i].data.size()));
        const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(entry.dataOffset);
        EXPECT_EQ(Bytes(at, at + entry.size), fixture.entries[i].data) << "entry " << i;
    }
}

// The door's own walk: every entry in index order, with its stored name, and its data as read.
TEST_P(EveryVersion, EntriesAndReadEntryGiveEveryEntryAndItsData) {
    const auto fixture = ThreeEntries(GetParam());
    ArchiveOnDisk archive(BuildForge(fixture));
    auto opened = anvil::Archive::Open(archive.path);
    EXPECT_EQ(opened.Version(), GetParam());
    std::vector<anvil::Entry> entries;
    for (const auto& entry : opened.Entries()) entries.push_back(entry);
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].index, static_cast<int32_t>(i));
        EXPECT_EQ(entries[i].name, ThreeNames[i]);
        EXPECT_EQ(Bytes(entries[i].storedName.begin(), entries[i].storedName.end()),
                  Bytes(fixture.entries[i].name.begin(), fixture.entries[i].name.end()));
        EXPECT_EQ(opened.ReadEntry(entries[i]), fixture.entries[i].data) << "entry " << i;
    }
}

// Each entry is announced before its copy, and with its size.
TEST_P(EveryVersion, ExportWritesEveryEntryAfterAnnouncingIt) {
    const auto fixture = ThreeEntries(GetParam());
    ArchiveOnDisk archive(BuildForge(fixture));
    RecordingProgress progress;
    ExportArchive(archive.path, archive.out, progress);
    EXPECT_EQ(progress.events, EntryEvents(ThreeNames, {100, 5000, 0}));
    EXPECT_EQ(ReadFileBytes(archive.out + "0-a_b.data"), fixture.entries[0].data);
    EXPECT_EQ(ReadFileBytes(archive.out + "1-sounds_boom_1.wav.data"), fixture.entries[1].data);
    EXPECT_TRUE(ReadFileBytes(archive.out + "2-a_b.data").empty());
    EXPECT_EQ(FolderNames(archive.folder.Path() / "out"),
              (std::vector<std::string>{"0-a_b.data", "1-sounds_boom_1.wav.data", "2-a_b.data"}));
}

// Without entries the tables are never read: wherever they point, the archive opens.
TEST_P(EveryVersion, NoEntriesReadsNoTables) {
    ForgeFixture fixture;
    fixture.version = GetParam();
    auto bytes = BuildForge(fixture);
    const auto layout = LayoutOf(fixture);
    PutInt64(bytes, layout.fileDataOffset + 8, std::numeric_limits<int64_t>::max());
    PutInt64(bytes, layout.fileDataOffset + 32, -1);
    ArchiveOnDisk archive(bytes);
    EXPECT_EQ(anvil::Archive::Open(archive.path).EntryCount(), 0);
    RecordingProgress progress;
    ExportArchive(archive.path, archive.out, progress);
    EXPECT_TRUE(progress.events.empty());
    EXPECT_TRUE(fs::is_empty(archive.folder.Path() / "out"));
}

// What a crafted archive is refused for when it is opened, before anything is written.
struct RefusalRow {
    const char* name;
    std::function<void(Bytes&, const ForgeLayout&)> craft;
    std::string error;
};

class CraftedArchive : public testing::TestWithParam<std::tuple<int32_t, RefusalRow>> {};

TEST_P(CraftedArchive, IsRefusedAtOpen) {
    const auto& [version, row] = GetParam();
    const auto fixture = ThreeEntries(version);
    auto bytes = BuildForge(fixture);
    row.craft(bytes, LayoutOf(fixture));
    ArchiveOnDisk archive(bytes);
    EXPECT_EQ(archive.OpenError(), row.error);
}

const std::string TablesPastEnd = "TablesPastEnd";
const std::string HeadersPastEnd = "HeadersPastEnd";
const std::string Entry1 = " entry 1 (1-sounds_boom_1.wav.data)";

// The region of entry `i`: its raw record (versions 25 and 26), or its data.
int64_t RegionOf(const Bytes& b, const ForgeLayout& l, int64_t i) {
    return GetInt64(b, l.indexTableOffset + i * l.indexRecordSize);
}

// Where the size of entry `i` is read: its raw record, or its index record.
int64_t SizeFieldOf(const Bytes& b, const ForgeLayout& l, int64_t i) {
    return l.indexRecordSize == 16 ? RegionOf(b, l, i) + 395 : l.indexTableOffset + i * l.indexRecordSize + 16;
}

// Every entry's region at entry 0's, which holds the rest of the file: each alone fits, together
// they hold three times more than the file.
void OverlapEveryEntry(Bytes& b, const ForgeLayout& l) {
    const int64_t first = RegionOf(b, l, 0);
    const int64_t dataStart = l.indexRecordSize == 16 ? first + 440 : first;
    PutInt32(b, SizeFieldOf(b, l, 0), static_cast<int32_t>(static_cast<int64_t>(b.size()) - dataStart));
    for (int64_t i = 1; i < 3; ++i) {
        PutInt64(b, l.indexTableOffset + i * l.indexRecordSize, first);
        if (l.indexRecordSize != 16)
            PutInt32(b, SizeFieldOf(b, l, i), static_cast<int32_t>(static_cast<int64_t>(b.size()) - dataStart));
    }
}

const RefusalRow Refusals[] = {
    {"CutInsideTheLastNameRecord",
     [](Bytes& b, const ForgeLayout& l) { b.resize(static_cast<std::size_t>(l.firstEntryOffset - 1)); }, TablesPastEnd},
    {"CutInsideTheFirstNameRecord",
     [](Bytes& b, const ForgeLayout& l) { b.resize(static_cast<std::size_t>(l.nameTableOffset + 10)); }, TablesPastEnd},
    {"IndexTableAtTheLastByte",
     [](Bytes& b, const ForgeLayout& l) { PutInt64(b, l.fileDataOffset + 8, static_cast<int64_t>(b.size()) - 1); },
     TablesPastEnd},
    {"NameTablePastTheEnd",
     [](Bytes& b, const ForgeLayout& l) { PutInt64(b, l.fileDataOffset + 32, static_cast<int64_t>(b.size()) + 1); },
     TablesPastEnd},
    {"NegativeIndexTableOffset", [](Bytes& b, const ForgeLayout& l) { PutInt64(b, l.fileDataOffset + 8, -16); },
     TablesPastEnd},
    {"SmallestNameTableOffset",
     [](Bytes& b, const ForgeLayout& l) { PutInt64(b, l.fileDataOffset + 32, std::numeric_limits<int64_t>::min()); },
     TablesPastEnd},
    {"LargestNameTableOffset",
     [](Bytes& b, const ForgeLayout& l) { PutInt64(b, l.fileDataOffset + 32, std::numeric_limits<int64_t>::max()); },
     TablesPastEnd},
    {"CountOfAMillion", [](Bytes& b, const ForgeLayout& l) { PutInt32(b, l.fileDataOffset, 1000000); }, TablesPastEnd},
    {"LargestCount", [](Bytes& b, const ForgeLayout& l) { PutInt32(b, l.fileDataOffset, 0x7FFFFFFF); }, TablesPastEnd},
    {"NegativeCount", [](Bytes& b, const ForgeLayout& l) { PutInt32(b, l.fileDataOffset, -1); }, "Range check error"},
    {"CutRightBehindTheHeader",
     [](Bytes& b, const ForgeLayout& l) { b.resize(static_cast<std::size_t>(l.fileDataOffset)); }, HeadersPastEnd},
    {"CutInsideTheMainHeader", [](Bytes& b, const ForgeLayout&) { b.resize(15); }, HeadersPastEnd},
    {"HeaderPastTheEnd", [](Bytes& b, const ForgeLayout&) { PutInt32(b, 13, 0x7FFFFFF0); }, HeadersPastEnd},
    {"FirstBlockPastTheEnd",
     [](Bytes& b, const ForgeLayout& l) { PutInt64(b, l.fileDataOffset - 8, static_cast<int64_t>(b.size()) - 47); },
     HeadersPastEnd},
    {"NegativeSize", [](Bytes& b, const ForgeLayout& l) { PutInt32(b, SizeFieldOf(b, l, 1), -1); },
     "NegativeSize" + Entry1},
    {"SmallestSize",
     [](Bytes& b, const ForgeLayout& l) { PutInt32(b, SizeFieldOf(b, l, 1), std::numeric_limits<int32_t>::min()); },
     "NegativeSize" + Entry1},
    {"SizePastTheEnd", [](Bytes& b, const ForgeLayout& l) { PutInt32(b, SizeFieldOf(b, l, 1), 0x7FFFFFFF); },
     "DataPastEnd" + Entry1},
    {"CutInsideTheData",
     [](Bytes& b, const ForgeLayout& l) {
         b.resize(static_cast<std::size_t>(RegionOf(b, l, 1) + (l.indexRecordSize == 16 ? 440 : 0) + 100));
     },
     "DataPastEnd" + Entry1},
    {"OverlappingEntries", OverlapEveryEntry, "DataExceedsArchive" + Entry1},
    {"SmallestCount",
     [](Bytes& b, const ForgeLayout& l) { PutInt32(b, l.fileDataOffset, std::numeric_limits<int32_t>::min()); },
     "Range check error"},
    {"FirstNameNotUtf8",
     [](Bytes& b, const ForgeLayout& l) { b[static_cast<std::size_t>(l.nameTableOffset + 44)] = 0xFF; },
     "NameNotUtf8 entry 0"},
    {"LastNameNotUtf8",
     [](Bytes& b, const ForgeLayout& l) {
         b[static_cast<std::size_t>(l.nameTableOffset + 2 * l.nameRecordSize + 44 + 1)] = 0xC3;
         b[static_cast<std::size_t>(l.nameTableOffset + 2 * l.nameRecordSize + 44 + 2)] = 0;
     },
     "NameNotUtf8 entry 2"},
};
INSTANTIATE_TEST_SUITE_P(Versions, CraftedArchive,
                         testing::Combine(testing::ValuesIn(ArchiveLayouts::Versions), testing::ValuesIn(Refusals)),
                         VersionAndRowName());

// An archive cut short behind its tables is refused at the first entry that is not all there:
// a raw record cut short would read as an empty entry, data cut short as a short one.
struct CutRow {
    const char* name;
    // Where the archive ends, from the layout and the region of the last entry (its raw record,
    // or its data); past the end of the built archive, zeros follow.
    std::function<int64_t(const ForgeLayout&, int64_t lastRegion)> size;
    const char* rawError;    // versions 25 and 26
    const char* plainError;  // the other versions
};

class ArchiveCutShort : public testing::TestWithParam<std::tuple<int32_t, CutRow>> {};

TEST_P(ArchiveCutShort, IsRefusedAtItsFirstEntryThatIsNotWhole) {
    const auto& [version, row] = GetParam();
    const auto fixture = ThreeEntries(version);
    const auto layout = LayoutOf(fixture);
    auto bytes = BuildForge(fixture);
    const int64_t lastRegion = GetInt64(bytes, layout.indexTableOffset + 2 * layout.indexRecordSize);
    bytes.resize(static_cast<std::size_t>(row.size(layout, lastRegion)));
    ArchiveOnDisk archive(bytes);
    EXPECT_EQ(archive.OpenError(), HasRawRecords(version) ? row.rawError : row.plainError);
}

const CutRow Cuts[] = {
    {"BehindTheTables", [](const ForgeLayout& l, int64_t) { return l.firstEntryOffset; },
     "RecordPastEnd entry 0 (0-a_b.data)", "DataPastEnd entry 0 (0-a_b.data)"},
    {"InsideTheLastRawRecord", [](const ForgeLayout&, int64_t last) { return last + 439; },
     "RecordPastEnd entry 2 (2-a_b.data)", "no error"},
    {"RightBehindTheLastRawRecord", [](const ForgeLayout&, int64_t last) { return last + 440; }, "no error",
     "no error"},
};
INSTANTIATE_TEST_SUITE_P(Versions, ArchiveCutShort,
                         testing::Combine(testing::ValuesIn(ArchiveLayouts::Versions), testing::ValuesIn(Cuts)),
                         VersionAndRowName());

TEST(Reader, NamesWithoutTerminatorOrWithoutBytes) {
    ForgeFixture fixture;
    fixture.version = 29;
    fixture.entries = {
        {Bytes(128, 'n'), Bytes{1}}, {Bytes{}, Bytes{2}}, {Bytes{}, Bytes{3}}, {NameBytes("x"), Bytes{}}};
    ArchiveOnDisk archive(BuildForge(fixture));
    RecordingProgress progress;
    ExportArchive(archive.path, archive.out, progress);
    ASSERT_EQ(progress.entries.size(), 4u);
    EXPECT_EQ(progress.entries[0].name, "0-" + std::string(128, 'n'));
    EXPECT_EQ(progress.entries[2].name, "2-");
    EXPECT_EQ(progress.entries[3].name, "3-x") << "version 29 name records are 320 bytes apart";
}

class RawRecordVersion : public testing::TestWithParam<int32_t> {};

// The index record states another size; the raw record in front of the data is the one read.
TEST_P(RawRecordVersion, DecidesTheEntrySize) {
    ForgeFixture fixture;
    fixture.version = GetParam();
    fixture.entries = {{NameBytes("e"), CountingBytes(64), 9999}};
    ArchiveOnDisk archive(BuildForge(fixture));
    RecordingProgress progress;
    ExportArchive(archive.path, archive.out, progress);
    ASSERT_EQ(progress.entries.size(), 1u);
    EXPECT_EQ(progress.entries[0].size, 64);
    EXPECT_EQ(ReadFileBytes(archive.out + "0-e.data"), CountingBytes(64));
}

INSTANTIATE_TEST_SUITE_P(Versions, RawRecordVersion, testing::ValuesIn(VersionsWithRawRecords()), VersionRowName());

struct VersionRow {
    const char* name;
    std::size_t fileSize;  // of the built archive, cut to this
    int32_t version;       // written at byte 9, when the file holds it
    std::string error;
};

class ArchiveOfAVersion : public testing::TestWithParam<VersionRow> {};

// The version at byte 9 chooses the layout, which reads the rest; a file too short for the
// version has no layout to read it, and a version no layout reads is named.
TEST_P(ArchiveOfAVersion, OpensOnlyWithALayoutOfThatVersion) {
    const auto& row = GetParam();
    auto bytes = BuildForge(ThreeEntries(27));
    if (row.fileSize >= 13) PutInt32(bytes, 9, row.version);
    bytes.resize(row.fileSize);
    ArchiveOnDisk archive(bytes);
    EXPECT_EQ(archive.OpenError(), row.error);
}

const VersionRow VersionRows[] = {
    {"Empty", 0, 27, "HeadersPastEnd"},
    {"CutInsideTheVersion", 12, 27, "HeadersPastEnd"},
    {"EndsWithTheVersion", 13, 27, "HeadersPastEnd"},
    {"EndsWithAVersionNotRead", 13, 30, "UnsupportedVersion 30"},
    {"Version0", BuildForge(ThreeEntries(27)).size(), 0, "UnsupportedVersion 0"},
    {"Version24", BuildForge(ThreeEntries(27)).size(), 24, "UnsupportedVersion 24"},
    {"Version30", BuildForge(ThreeEntries(27)).size(), 30, "UnsupportedVersion 30"},
    {"Version27", BuildForge(ThreeEntries(27)).size(), 27, "no error"},
};
INSTANTIATE_TEST_SUITE_P(Rows, ArchiveOfAVersion, testing::ValuesIn(VersionRows), RowName());

// Creating an exported file over the archive would remove the source it is read from.
TEST(Export, RefusesToWriteOverTheArchive) {
    const auto original = BuildForge(ThreeEntries(26));
    ArchiveOnDisk archive(original);
    const std::string path = archive.out + "1-sounds_boom_1.wav.data";
    fs::rename(archive.path, path);
    RecordingProgress progress;
    EXPECT_EQ(ErrorText([&] { ExportArchive(path, archive.out, progress); }), "OutputIsArchive \"" + path + "\"");
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(progress.entries.size(), 2u) << "the entry in front of it was written";
}

}  // namespace
}  // namespace kestrin::test
