#include <gtest/gtest.h>

#include <functional>

#include "platform/console.h"
#include "platform/error.h"
#include "tests/anvil/any_forge.h"
#include "tests/support/error_text.h"
#include "tests/support/forge_builder.h"
#include "tests/support/memory_stream.h"
#include "tests/support/temp_folder.h"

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

TEST(Reader, TruncatedArchiveReadsMissingBytesAsZeros) {
    auto bytes = BuildForge(ThreeEntries(27));
    const auto layout = LayoutOf(ThreeEntries(27));
    bytes.resize(static_cast<std::size_t>(layout.nameTableOffset + 10));  // inside name record 0
    ArchiveOnDisk archive(bytes);
    auto forge = anvil::Tv27Forge::Create(archive.path);
    ASSERT_TRUE(forge);
    EXPECT_EQ(forge->Files[0].Name, "0-");
    EXPECT_EQ(forge->Files[2].Name, "2-");
    EXPECT_EQ(forge->Files[1].Size, 5000) << "the index table was whole";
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
        {"count beyond memory", [&](Bytes& b) { PutInt32(b, layout.fileDataOffset, 0x7FFFFFFF); }, "Out of memory"},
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
