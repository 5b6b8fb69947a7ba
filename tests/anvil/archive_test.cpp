#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "anvil/ranges.h"
#include "platform/console.h"
#include "platform/error.h"
#include "tests/anvil/any_forge.h"
#include "tests/support/error_text.h"
#include "fixtures/forge_builder.h"
#include "tests/support/memory_stream.h"
#include "fixtures/temp_folder.h"

namespace kestrin::test {
namespace {

constexpr int32_t AllVersions[] = {25, 26, 27, 28, 29};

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

// An archive file written from bytes, in a folder of its own.
struct ArchiveOnDisk {
    TempFolder folder;
    std::string path;

    explicit ArchiveOnDisk(const Bytes& bytes) : path(folder / "test.forge") { WriteFileBytes(path, bytes); }
};

std::string CreateError(int32_t version, const std::string& path) {
    return ErrorText([&] { CreateForge(version, path); });
}

TEST(Reader, BuildsTheEntryListOfEveryVersion) {
    for (int32_t version : AllVersions) {
        const auto fixture = ThreeEntries(version);
        const auto bytes = BuildForge(fixture);
        ArchiveOnDisk archive(bytes);
        auto forge = CreateForge(version, archive.path);
        ASSERT_TRUE(forge) << version;
        std::visit(
            [&](auto& f) {
                ASSERT_EQ(f.FileCount, 3);
                ASSERT_EQ(f.Files.size(), 3u);
                const std::string names[] = {"0-a_b", "1-sounds_boom_1.wav", "2-a_b"};
                const int64_t dataShift = version <= 26 ? 440 : 0;
                for (std::size_t i = 0; i < 3; ++i) {
                    EXPECT_EQ(f.Files[i].Name, names[i]);
                    EXPECT_EQ(f.Files[i].Offset, f.IndexTable[i].RAWTableOffset.get() + dataShift);
                    EXPECT_EQ(f.Files[i].Size, static_cast<int32_t>(fixture.entries[i].data.size()));
                    const auto at = static_cast<std::ptrdiff_t>(f.Files[i].Offset);
                    EXPECT_EQ(Bytes(bytes.begin() + at, bytes.begin() + at + f.Files[i].Size), fixture.entries[i].data);
                }
            },
            *forge);
    }
}

TEST(Reader, NamesWithoutTerminatorOrWithoutBytes) {
    ForgeFixture fixture;
    fixture.version = 29;
    fixture.entries = {{Bytes(128, 'n'), Bytes{1}}, {Bytes{}, Bytes{2}}, {Bytes{}, Bytes{3}}, {NameBytes("x"), Bytes{}}};
    ArchiveOnDisk archive(BuildForge(fixture));
    auto forge = anvil::Tv29Forge::Create(archive.path);
    ASSERT_TRUE(forge);
    EXPECT_EQ(forge->Files[0].Name, "0-" + std::string(128, 'n'));
    EXPECT_EQ(forge->Files[2].Name, "2-");
    EXPECT_EQ(forge->Files[3].Name, "3-x") << "version 29 name records are 320 bytes apart";
}

TEST(Reader, RawRecordDecidesTheSizeInVersions25And26) {
    for (int32_t version : {25, 26}) {
        ForgeFixture fixture;
        fixture.version = version;
        fixture.entries = {{NameBytes("e"), CountingBytes(64), 9999}};
        ArchiveOnDisk archive(BuildForge(fixture));
        auto forge = CreateForge(version, archive.path);
        ASSERT_TRUE(forge);
        std::visit([](auto& f) { EXPECT_EQ(f.Files[0].Size, 64); }, *forge);
    }
}

TEST(Reader, AC1KindNeedsBothMarkers) {
    struct Case {
        int32_t verControl1;
        int32_t verControl2;
        bool expected;
    };
    const Case cases[] = {{1, 2, true}, {1, 3, false}, {0, 2, false}, {0, 0, false}};
    for (const auto& c : cases) {
        auto bytes = BuildForge(ThreeEntries(25));
        const auto layout = LayoutOf(ThreeEntries(25));
        PutInt32(bytes, layout.headerOffset + 4, c.verControl1);
        PutInt32(bytes, layout.headerOffset + 28, c.verControl2);
        ArchiveOnDisk archive(bytes);
        auto forge = anvil::Tv25Forge::Create(archive.path);
        ASSERT_TRUE(forge);
        EXPECT_EQ(forge->Is_AC1, c.expected) << c.verControl1 << "," << c.verControl2;
    }
}

TEST(Reader, NoEntriesReadsNoTables) {
    for (int32_t version : AllVersions) {
        ForgeFixture fixture;
        fixture.version = version;
        ArchiveOnDisk archive(BuildForge(fixture));
        auto forge = CreateForge(version, archive.path);
        ASSERT_TRUE(forge) << version;
        std::visit([](auto& f) {
            EXPECT_EQ(f.FileCount, 0);
            EXPECT_TRUE(f.Files.empty());
        }, *forge);
    }
}

// The tables lie at the front; an archive cut short behind them still opens when every raw data
// record is whole, its entries reaching into the missing part failing only when they are copied.
// A raw data record cut short would read as an empty entry: such an archive is refused.
TEST(Reader, ArchiveCutShortOpensOnlyWithItsRawDataRecordsWhole) {
    const std::string recordsPastEnd = "The archive's entry records run past its end.";
    for (int32_t version : AllVersions) {
        const auto fixture = ThreeEntries(version);
        const auto layout = LayoutOf(fixture);
        const auto whole = BuildForge(fixture);
        // Where the last entry's raw data record (versions 25, 26) or data begins.
        const auto lastEntry = static_cast<std::size_t>(GetInt64(whole, layout.indexTableOffset + 2 * layout.indexRecordSize));
        struct Case {
            const char* what;
            std::size_t size;
            bool opens;
        };
        const bool raw = version <= 26;
        const Case cases[] = {
            {"behind the tables", static_cast<std::size_t>(layout.firstEntryOffset), !raw},
            {"inside the last raw data record", lastEntry + 439, !raw},
            {"right behind the last raw data record", lastEntry + 440, true},
        };
        for (const auto& c : cases) {
            auto bytes = whole;
            bytes.resize(c.size);
            ArchiveOnDisk archive(bytes);
            if (!c.opens) {
                EXPECT_EQ(CreateError(version, archive.path), recordsPastEnd) << version << " " << c.what;
                continue;
            }
            auto forge = CreateForge(version, archive.path);
            ASSERT_TRUE(forge) << version << " " << c.what;
            std::visit(
                [&](auto& f) {
                    ASSERT_EQ(f.Files.size(), 3u) << version;
                    EXPECT_EQ(f.Files[1].Name, "1-sounds_boom_1.wav") << version;
                    EXPECT_EQ(f.Files[1].Size, 5000) << version << " " << c.what;
                },
                *forge);
        }
    }
}

TEST(Reader, TablesRunningPastTheEndAreRefused) {
    const std::string pastEnd = "The archive's tables run past its end.";
    for (int32_t version : AllVersions) {
        const auto layout = LayoutOf(ThreeEntries(version));
        struct Case {
            const char* what;
            std::function<void(Bytes&)> craft;
        };
        const Case cases[] = {
            {"cut inside the last name record",
             [&](Bytes& b) { b.resize(static_cast<std::size_t>(layout.firstEntryOffset - 1)); }},
            {"cut inside the first name record",
             [&](Bytes& b) { b.resize(static_cast<std::size_t>(layout.nameTableOffset + 10)); }},
            {"index table at the end", [&](Bytes& b) { PutInt64(b, layout.fileDataOffset + 8, int64_t(b.size()) - 1); }},
            {"name table past the end", [&](Bytes& b) { PutInt64(b, layout.fileDataOffset + 32, int64_t(b.size()) + 1); }},
            {"negative index table offset", [&](Bytes& b) { PutInt64(b, layout.fileDataOffset + 8, -16); }},
            {"negative name table offset",
             [&](Bytes& b) { PutInt64(b, layout.fileDataOffset + 32, std::numeric_limits<int64_t>::min()); }},
            {"name table offset at the largest value",
             [&](Bytes& b) { PutInt64(b, layout.fileDataOffset + 32, std::numeric_limits<int64_t>::max()); }},
            {"count of a million", [&](Bytes& b) { PutInt32(b, layout.fileDataOffset, 1000000); }},
            {"largest count", [&](Bytes& b) { PutInt32(b, layout.fileDataOffset, 0x7FFFFFFF); }},
        };
        for (const auto& c : cases) {
            auto bytes = BuildForge(ThreeEntries(version));
            c.craft(bytes);
            ArchiveOnDisk archive(bytes);
            EXPECT_EQ(CreateError(version, archive.path), pastEnd) << version << " " << c.what;
        }
    }
}

// Both tables of `count` records against a file of `fileSize` bytes, for the counts at the edges
// of the 32-bit range and offsets at the edges of the 64-bit range.
TEST(TableWithin, HoldsExactlyForTheRecordsInsideTheFile) {
    constexpr int64_t max64 = std::numeric_limits<int64_t>::max();
    constexpr int64_t min64 = std::numeric_limits<int64_t>::min();
    constexpr int64_t max32 = std::numeric_limits<int32_t>::max();
    constexpr int64_t min32 = std::numeric_limits<int32_t>::min();
    struct Case {
        int64_t offset;
        int64_t count;
        int64_t recordSize;
        int64_t fileSize;
        bool expected;
    };
    const Case cases[] = {
        {100, 0, 20, 0, true},  // no records: any offset
        {-5, 0, 320, 10, true},
        {max64, 0, 320, 10, true},
        {100, 3, 20, 160, true},  // ends exactly at the end
        {100, 4, 20, 160, false},
        {100, 3, 20, 159, false},
        {160, 1, 20, 160, false},
        {0, 1, 440, 440, true},
        {0, max32, 320, 687194767040, true},  // 2^31 - 1 records of 320 bytes, exactly
        {0, max32, 320, 687194767039, false},
        {1, max32, 320, 687194767040, false},
        {0, max32, 16, 1 << 20, false},
        {0, 1000000, 192, 324, false},
        {0, -1, 20, 1000, false},
        {0, min32, 20, max64, false},
        {-1, 1, 20, 1000, false},
        {min64, 1, 20, max64, false},
        {max64, 1, 20, max64, false},
        {max64 - 20, 1, 20, max64, true},
        {max64 - 19, 1, 20, max64, false},
        {0, max32, 320, max64, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(anvil::TableWithin(c.offset, c.count, c.recordSize, c.fileSize), c.expected)
            << c.offset << " + " << c.count << " x " << c.recordSize << " in " << c.fileSize;
}

TEST(Reader, ConstructionFailures) {
    const auto layout = LayoutOf(ThreeEntries(28));
    struct Case {
        const char* what;
        std::function<void(Bytes&)> craft;
        std::string error;
    };
    const Case cases[] = {
        {"negative count", [&](Bytes& b) { PutInt32(b, layout.fileDataOffset, -1); }, "Range check error"},
        {"smallest count", [&](Bytes& b) { PutInt32(b, layout.fileDataOffset, std::numeric_limits<int32_t>::min()); },
         "Range check error"},
        {"name not UTF-8", [&](Bytes& b) { b[static_cast<std::size_t>(layout.nameTableOffset + 44)] = 0xFF; },
         "An entry name in the archive is not valid UTF-8."},
    };
    for (const auto& c : cases) {
        auto bytes = BuildForge(ThreeEntries(28));
        c.craft(bytes);
        ArchiveOnDisk archive(bytes);
        EXPECT_EQ(CreateError(28, archive.path), c.error) << c.what;
    }
}

TEST(Reader, MissingArchiveSaysSoAndGivesNoObject) {
    TempFolder folder;
    std::vector<std::string> lines;
    platform::console::Capture capture(lines);
    for (const auto& path : {folder / "missing.forge", folder.path().string()}) {
        lines.clear();
        EXPECT_FALSE(anvil::Tv27Forge::Create(path));
        EXPECT_EQ(lines, std::vector<std::string>{"ERROR: File " + path + " not found!"});
    }
}

TEST(Export, WritesEveryEntryAndAnnouncesItFirst) {
    for (int32_t version : AllVersions) {
        const auto fixture = ThreeEntries(version);
        ArchiveOnDisk archive(BuildForge(fixture));
        auto forge = CreateForge(version, archive.path);
        ASSERT_TRUE(forge);
        const auto out = archive.folder / "out";
        std::filesystem::create_directory(out);
        std::vector<std::string> lines;
        {
            platform::console::Capture capture(lines);
            std::visit([&](auto& f) { f.ExportAll(out + "/", true); }, *forge);
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"Exporting 0-a_b.data", "Exporting 1-sounds_boom_1.wav.data",
                                                   "Exporting 2-a_b.data"}));
        EXPECT_EQ(ReadFileBytes(out + "/0-a_b.data"), fixture.entries[0].data) << version;
        EXPECT_EQ(ReadFileBytes(out + "/1-sounds_boom_1.wav.data"), fixture.entries[1].data) << version;
        EXPECT_TRUE(ReadFileBytes(out + "/2-a_b.data").empty()) << version;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 3);
    }
}

TEST(Export, WithoutLogWritesTheSameFilesSilently) {
    ArchiveOnDisk archive(BuildForge(ThreeEntries(26)));
    auto forge = anvil::Tv26Forge::Create(archive.path);
    ASSERT_TRUE(forge);
    std::vector<std::string> lines;
    platform::console::Capture capture(lines);
    forge->ExportAll(archive.folder / "", false);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(ReadFileBytes(archive.folder / "1-sounds_boom_1.wav.data"), CountingBytes(5000, 2));
}

TEST(Export, EntryRunningPastTheEndKeepsWholePiecesThenFails) {
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {{NameBytes("small"), Bytes{1, 2}}, {NameBytes("big"), CountingBytes(130000)}};
    auto bytes = BuildForge(fixture);
    const auto layout = LayoutOf(fixture);
    PutInt32(bytes, layout.indexTableOffset + 20 + 16, 150000);
    ArchiveOnDisk archive(bytes);
    auto forge = anvil::Tv27Forge::Create(archive.path);
    ASSERT_TRUE(forge);
    std::vector<std::string> lines;
    platform::console::Capture capture(lines);
    try {
        forge->ExportAll(archive.folder / "", true);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Stream read error");
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Exporting 0-small.data", "Exporting 1-big.data"}));
    EXPECT_EQ(ReadFileBytes(archive.folder / "0-small.data"), (Bytes{1, 2}));
    EXPECT_EQ(ReadFileBytes(archive.folder / "1-big.data"), CountingBytes(2 * 61440));
}

TEST(Export, NegativeOffsetReadsAsPastTheEnd) {
    auto bytes = BuildForge(ThreeEntries(27));
    PutInt64(bytes, LayoutOf(ThreeEntries(27)).indexTableOffset, -4096);
    ArchiveOnDisk archive(bytes);
    auto forge = anvil::Tv27Forge::Create(archive.path);
    ASSERT_TRUE(forge);
    EXPECT_THROW(forge->ExportToFile(archive.folder / "x.data", 0), Error);
    EXPECT_TRUE(ReadFileBytes(archive.folder / "x.data").empty());
}

TEST(Export, SingleEntryForms) {
    const auto fixture = ThreeEntries(25);
    ArchiveOnDisk archive(BuildForge(fixture));
    auto forge = anvil::Tv25Forge::Create(archive.path);
    ASSERT_TRUE(forge);
    EXPECT_TRUE(forge->ExportToFile(archive.folder / "plain", 1));
    EXPECT_EQ(ReadFileBytes(archive.folder / "plain"), fixture.entries[1].data);
    TMemoryStream stream;
    EXPECT_TRUE(forge->ExportToStream(stream, 0));
    EXPECT_TRUE(forge->ExportToStream(stream, 2));
    EXPECT_EQ(ContentOf(stream), fixture.entries[0].data);
    for (int32_t index : {-1, 3}) {
        EXPECT_FALSE(forge->ExportToFile(archive.folder / "none", index));
        EXPECT_FALSE(forge->ExportToStream(stream, index));
    }
    EXPECT_FALSE(std::filesystem::exists(archive.folder / "none"));
}

}  // namespace
}  // namespace kestrin::test
