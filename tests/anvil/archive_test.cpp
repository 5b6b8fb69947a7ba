#include "anvil/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

#include "anvil/versions.h"
#include "fixtures/forge_builder.h"
#include "fixtures/temp_folder.h"
#include "platform/error.h"
#include "tests/anvil/rebuild_layouts.h"
#include "tests/support/error_text.h"
#include "tests/support/open_archive.h"
#include "tests/support/recording_progress.h"
#include "tests/support/row_name.h"

namespace kestrin::test {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;
using anvil::ArchiveVersions;

std::vector<int32_t> VersionsWithRawRecords() {
    std::vector<int32_t> versions;
    std::copy_if(ArchiveVersions::Versions.begin(), ArchiveVersions::Versions.end(), std::back_inserter(versions),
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
        return ErrorText([&] { OpenArchive(path); });
    }
    // The export's message, and what it reported until then.
    std::string ExportError(RecordingProgress& progress) const {
        return ErrorText([&] { ExportArchive(path, out, progress); });
    }
};

class EveryVersion : public testing::TestWithParam<int32_t> {};

INSTANTIATE_TEST_SUITE_P(Versions, EveryVersion, testing::ValuesIn(ArchiveVersions::Versions), VersionRowName());

TEST_P(EveryVersion, FindsEveryEntryWithItsNameDataAndSize) {
    const auto fixture = ThreeEntries(GetParam());
    const auto bytes = BuildForge(fixture);
    ArchiveOnDisk archive(bytes);
    EXPECT_EQ(EntryCount(OpenArchive(archive.path)), 3);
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
    EXPECT_EQ(EntryCount(OpenArchive(archive.path)), 0);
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

const std::string TablesPastEnd = "The archive's tables run past its end.";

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
    {"SmallestCount",
     [](Bytes& b, const ForgeLayout& l) { PutInt32(b, l.fileDataOffset, std::numeric_limits<int32_t>::min()); },
     "Range check error"},
    {"FirstNameNotUtf8",
     [](Bytes& b, const ForgeLayout& l) { b[static_cast<std::size_t>(l.nameTableOffset + 44)] = 0xFF; },
     "An entry name in the archive is not valid UTF-8."},
    {"LastNameNotUtf8",
     [](Bytes& b, const ForgeLayout& l) {
         b[static_cast<std::size_t>(l.nameTableOffset + 2 * l.nameRecordSize + 44 + 1)] = 0xC3;
         b[static_cast<std::size_t>(l.nameTableOffset + 2 * l.nameRecordSize + 44 + 2)] = 0;
     },
     "An entry name in the archive is not valid UTF-8."},
};
INSTANTIATE_TEST_SUITE_P(Versions, CraftedArchive,
                         testing::Combine(testing::ValuesIn(ArchiveVersions::Versions), testing::ValuesIn(Refusals)),
                         VersionAndRowName());

// The tables lie at the front; an archive cut short behind them still opens when every raw
// record is whole, its entries reaching into the missing part failing only when they are copied.
// A raw record cut short would read as an empty entry: such an archive is refused.
struct CutRow {
    const char* name;
    // Where the archive ends, from the layout and the region of the last entry (its raw record,
    // or its data).
    std::function<int64_t(const ForgeLayout&, int64_t lastRegion)> size;
    bool opensWithRawRecords;
};

class ArchiveCutShort : public testing::TestWithParam<std::tuple<int32_t, CutRow>> {};

TEST_P(ArchiveCutShort, OpensOnlyWithItsRawRecordsWhole) {
    const auto& [version, row] = GetParam();
    const auto fixture = ThreeEntries(version);
    const auto layout = LayoutOf(fixture);
    auto bytes = BuildForge(fixture);
    const int64_t lastRegion = GetInt64(bytes, layout.indexTableOffset + 2 * layout.indexRecordSize);
    bytes.resize(static_cast<std::size_t>(row.size(layout, lastRegion)));
    ArchiveOnDisk archive(bytes);
    if (HasRawRecords(version) && !row.opensWithRawRecords) {
        EXPECT_EQ(archive.OpenError(), "The archive's entry records run past its end.");
        return;
    }
    EXPECT_EQ(EntryCount(OpenArchive(archive.path)), 3);
    // The entries as read, up to the first whose data is not all there.
    RecordingProgress progress;
    const std::string error = archive.ExportError(progress);
    if (error != "Stream read error") {
        EXPECT_EQ(error, "no error");
        EXPECT_EQ(progress.entries.size(), 3u);
    }
    for (const auto& entry : progress.entries) {
        EXPECT_EQ(entry.name, ThreeNames[static_cast<std::size_t>(entry.index)]);
        EXPECT_EQ(entry.size, static_cast<int32_t>(fixture.entries[static_cast<std::size_t>(entry.index)].data.size()));
    }
}

const CutRow Cuts[] = {
    {"BehindTheTables", [](const ForgeLayout& l, int64_t) { return l.firstEntryOffset; }, false},
    {"InsideTheLastRawRecord", [](const ForgeLayout&, int64_t last) { return last + 439; }, false},
    {"RightBehindTheLastRawRecord", [](const ForgeLayout&, int64_t last) { return last + 440; }, true},
};
INSTANTIATE_TEST_SUITE_P(Versions, ArchiveCutShort,
                         testing::Combine(testing::ValuesIn(ArchiveVersions::Versions), testing::ValuesIn(Cuts)),
                         VersionAndRowName());

TEST(Reader, NamesWithoutTerminatorOrWithoutBytes) {
    ForgeFixture fixture;
    fixture.version = 29;
    fixture.entries = {{Bytes(128, 'n'), Bytes{1}}, {Bytes{}, Bytes{2}}, {Bytes{}, Bytes{3}}, {NameBytes("x"), Bytes{}}};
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

struct MainHeaderRow {
    const char* name;
    std::size_t fileSize;
    bool readable;
    int32_t headerOffset;  // as read: 17, or what is left of it
};

class MainHeaderOfAFile : public testing::TestWithParam<MainHeaderRow> {};

// Only the version must be there; whatever else is missing reads as zeros.
TEST_P(MainHeaderOfAFile, NeedsTheVersionOnly) {
    const auto& row = GetParam();
    auto bytes = BuildForge(ThreeEntries(27));
    bytes.resize(row.fileSize);
    ArchiveOnDisk archive(bytes);
    FileStream file(archive.path, FileStream::Mode::OpenRead);
    if (!row.readable) {
        EXPECT_THROW(anvil::ReadMainHeader(file), ReadError);
        return;
    }
    const auto header = anvil::ReadMainHeader(file);
    EXPECT_EQ(header.version.Get(), 27);
    EXPECT_EQ(header.headerOffset.Get(), row.headerOffset);
}

const MainHeaderRow MainHeaderRows[] = {
    {"Empty", 0, false, 0},
    {"CutInsideTheVersion", 12, false, 0},
    {"EndsWithTheVersion", 13, true, 0},
    {"CutInsideTheHeaderOffset", 15, true, 17},
    {"Whole", 17, true, 17},
};
INSTANTIATE_TEST_SUITE_P(Rows, MainHeaderOfAFile, testing::ValuesIn(MainHeaderRows), RowName());

TEST(Reader, VersionsWithoutAClassOpenNothing) {
    ArchiveOnDisk archive(BuildForge(ThreeEntries(27)));
    const auto opensAs = [&](int32_t version) {
        FileStream file(archive.path, FileStream::Mode::OpenRead);
        const auto header = anvil::ReadMainHeader(file);
        return anvil::OpenArchiveAs(version, archive.path, std::move(file), header).has_value();
    };
    EXPECT_FALSE(opensAs(0));
    EXPECT_FALSE(opensAs(24));
    EXPECT_FALSE(opensAs(30));
    EXPECT_TRUE(opensAs(27));
}

TEST(Export, EntryRunningPastTheEndKeepsWholePiecesThenFails) {
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {{NameBytes("small"), Bytes{1, 2}}, {NameBytes("big"), CountingBytes(130000)}};
    auto bytes = BuildForge(fixture);
    PutInt32(bytes, LayoutOf(fixture).indexTableOffset + 20 + 16, 150000);
    ArchiveOnDisk archive(bytes);
    RecordingProgress progress;
    EXPECT_EQ(archive.ExportError(progress), "Stream read error");
    EXPECT_EQ(progress.events, EntryEvents({"0-small", "1-big"}, {2, 150000}));
    EXPECT_EQ(ReadFileBytes(archive.out + "0-small.data"), (Bytes{1, 2}));
    EXPECT_EQ(ReadFileBytes(archive.out + "1-big.data"), CountingBytes(2 * 61440));
}

TEST(Export, NegativeOffsetReadsAsPastTheEnd) {
    auto bytes = BuildForge(ThreeEntries(27));
    PutInt64(bytes, LayoutOf(ThreeEntries(27)).indexTableOffset, -4096);
    ArchiveOnDisk archive(bytes);
    RecordingProgress progress;
    EXPECT_EQ(archive.ExportError(progress), "Stream read error");
    EXPECT_TRUE(ReadFileBytes(archive.out + "0-a_b.data").empty());
}

// Creating an exported file over the archive would remove the source it is read from.
TEST(Export, RefusesToWriteOverTheArchive) {
    const auto original = BuildForge(ThreeEntries(26));
    ArchiveOnDisk archive(original);
    const std::string path = archive.out + "1-sounds_boom_1.wav.data";
    fs::rename(archive.path, path);
    RecordingProgress progress;
    EXPECT_EQ(ErrorText([&] { ExportArchive(path, archive.out, progress); }),
              "The output file \"" + path + "\" is the archive itself; writing it would replace the archive.");
    EXPECT_EQ(ReadFileBytes(path), original);
    EXPECT_EQ(progress.entries.size(), 2u) << "the entry in front of it was written";
}

}  // namespace
}  // namespace kestrin::test
