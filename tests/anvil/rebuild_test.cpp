#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/console.h"
#include "platform/error.h"
#include "platform/file.h"
#include "tests/anvil/any_forge.h"
#include "fixtures/forge_builder.h"
#include "tests/support/os_errors.h"
#include "fixtures/temp_folder.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;

ForgeFixture Fixture(int32_t version, bool ac1 = false, bool secondBlock = false) {
    ForgeFixture fixture;
    fixture.version = version;
    fixture.ac1 = ac1;
    fixture.secondBlock = secondBlock;
    fixture.entries = {
        {NameBytes("first"), CountingBytes(3000, 1)},
        {NameBytes("dir/second"), CountingBytes(70000, 2)},
        {NameBytes("third"), CountingBytes(17, 3)},
        {NameBytes("empty"), Bytes{}},
    };
    return fixture;
}

std::string Describe(const ForgeFixture& fixture) {
    return "version " + std::to_string(fixture.version) + (fixture.ac1 ? " AC1" : "") +
           (fixture.secondBlock ? " with a second block" : "");
}

// An archive on disk, its exported folder, and the outcome of rebuilding it.
struct Workbench {
    TempFolder folder;
    std::string archive = folder / "game.forge";
    std::string exported = folder / "exported";
    std::string rebuilt = archive + ".NEW";
    std::vector<std::string> lines;
    bool result = false;

    explicit Workbench(const Bytes& bytes) {
        WriteFileBytes(archive, bytes);
        fs::create_directory(exported);
    }

    void Export(int32_t version) {
        auto forge = CreateForge(version, archive);
        ASSERT_TRUE(forge);
        std::visit([&](auto& f) { f.ExportAll(exported + "/", false); }, *forge);
    }

    // Runs the rebuild and hands the archive object to `inspect` afterwards.
    void Import(int32_t version, bool showLog = true, const std::function<void(const AnyForge&)>& inspect = {}) {
        auto forge = CreateForge(version, archive);
        ASSERT_TRUE(forge);
        platform::console::Capture capture(lines);
        result = std::visit([&](auto& f) { return f.ImportAll(exported + "/", showLog).has_value(); }, *forge);
        if (inspect) inspect(*forge);
    }

    Bytes Rebuilt() const { return ReadFileBytes(rebuilt); }

    // The names in the archive's folder: a temporary left behind shows here.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder.path())) names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

const std::vector<std::string> SourceOnly = {"exported", "game.forge"};
const std::vector<std::string> SourceAndRebuilt = {"exported", "game.forge", "game.forge.NEW"};

const ForgeFixture Layouts[] = {
    Fixture(25), Fixture(25, true), Fixture(25, true, true), Fixture(26), Fixture(27),
    Fixture(28), Fixture(28, false, true), Fixture(29), Fixture(29, false, true),
};

TEST(Rebuild, ExportedAndImportedBackIsTheSameArchive) {
    for (const auto& fixture : Layouts) {
        const auto original = BuildForge(fixture);
        Workbench bench(original);
        bench.Export(fixture.version);
        bench.Import(fixture.version);
        EXPECT_TRUE(bench.result) << Describe(fixture);
        EXPECT_EQ(bench.Rebuilt(), original) << Describe(fixture);
    }
}

TEST(Rebuild, EmptyFolderKeepsEveryStoredEntry) {
    for (const auto& fixture : Layouts) {
        const auto original = BuildForge(fixture);
        Workbench bench(original);
        bench.Import(fixture.version);
        EXPECT_EQ(bench.Rebuilt(), original) << Describe(fixture);
        std::vector<std::string> expected{"Importing 0-first", "Importing 1-dir_second", "Importing 2-third",
                                          "Importing 3-empty"};
        if (fixture.secondBlock && fixture.version >= 28) expected.push_back("Building GhostTables...");
        EXPECT_EQ(bench.lines, expected) << Describe(fixture);
    }
}

TEST(Rebuild, ReplacedEntriesTakeTheFilesBytesAndSizes) {
    const Bytes larger = CountingBytes(200000, 9);
    const Bytes smaller = CountingBytes(5, 7);
    for (const auto& fixture : Layouts) {
        Workbench bench(BuildForge(fixture));
        WriteFileBytes(bench.exported + "/0-first.data", larger);
        WriteFileBytes(bench.exported + "/1-dir_second.data", smaller);
        WriteFileBytes(bench.exported + "/2-third.data", Bytes{});
        WriteFileBytes(bench.exported + "/9-unrelated.data", Bytes{1});
        bench.Import(fixture.version);
        ASSERT_TRUE(bench.result);
        const Bytes expected[] = {larger, smaller, Bytes{}, Bytes{}};

        // The rebuilt archive reads back with the new entries, and the export of it gives them.
        fs::copy_file(bench.rebuilt, bench.folder / "rebuilt.forge");
        auto rebuilt = CreateForge(fixture.version, bench.folder / "rebuilt.forge");
        ASSERT_TRUE(rebuilt) << Describe(fixture);
        std::visit(
            [&](auto& f) {
                for (std::size_t i = 0; i < 4; ++i) {
                    const auto size = static_cast<int32_t>(expected[i].size());
                    EXPECT_EQ(f.Files[i].Size, size) << Describe(fixture) << " entry " << i;
                    EXPECT_EQ(f.IndexTable[i].RAWDataSize.get(), size);
                    EXPECT_EQ(f.NameTable[i].RAWSize.get(), size);
                    EXPECT_EQ(f.NameTable[i].FileID.get(), 0x2000 + static_cast<int64_t>(i)) << "untouched fields stay";
                    EXPECT_EQ(f.IndexTable[i].FileDataID.get(), 0x100 + static_cast<int64_t>(i));
                }
                f.ExportAll(bench.folder / "", false);
            },
            *rebuilt);
        EXPECT_EQ(ReadFileBytes(bench.folder / "0-first.data"), larger) << Describe(fixture);
        EXPECT_EQ(ReadFileBytes(bench.folder / "1-dir_second.data"), smaller) << Describe(fixture);
        EXPECT_TRUE(ReadFileBytes(bench.folder / "2-third.data").empty()) << Describe(fixture);
    }
}

// Large entries are copied from file to file rather than gathered with the small ones: the
// bytes must land exactly where the small ones would, with the records and padding around them
// and a new size in the record.
TEST(Rebuild, LargeEntriesLandInPlace) {
    for (int32_t version : {25, 26, 28}) {
        ForgeFixture fixture;
        fixture.version = version;
        fixture.secondBlock = version == 28;
        fixture.entries = {{NameBytes("small"), CountingBytes(10, 1)},
                           {NameBytes("stored"), CountingBytes(1300000, 2)},
                           {NameBytes("replaced"), CountingBytes(1200000, 3)},
                           {NameBytes("last"), CountingBytes(5, 4)}};
        Workbench bench(BuildForge(fixture));
        const auto replacement = CountingBytes(1500007, 7);
        WriteFileBytes(bench.exported + "/2-replaced.data", replacement);
        bench.Import(version);
        ASSERT_TRUE(bench.result);
        auto expected = fixture;
        expected.entries[2].data = replacement;
        EXPECT_EQ(bench.Rebuilt(), BuildForge(expected)) << version;
    }
}

TEST(Rebuild, EntriesOfVersions27To29StandBackToBack) {
    for (int32_t version : {27, 28, 29}) {
        auto fixture = Fixture(version);
        fixture.gapBeforeEntry = 100;
        const auto original = BuildForge(fixture);
        Workbench bench(original);
        bench.Import(version);
        const auto rebuilt = bench.Rebuilt();
        const auto layout = LayoutOf(fixture);
        Bytes expected(original.begin(), original.begin() + layout.firstEntryOffset);
        for (const auto& entry : fixture.entries) expected.insert(expected.end(), entry.data.begin(), entry.data.end());
        ASSERT_EQ(rebuilt.size(), expected.size()) << version;
        int64_t offset = layout.firstEntryOffset;
        for (std::size_t i = 0; i < fixture.entries.size(); ++i) {
            const auto record = layout.indexTableOffset + static_cast<int64_t>(i) * layout.indexRecordSize;
            EXPECT_EQ(GetInt64(rebuilt, record), offset) << version << " entry " << i;
            PutInt64(expected, record, offset);
            offset += static_cast<int64_t>(fixture.entries[i].data.size());
        }
        EXPECT_EQ(rebuilt, expected) << version;
    }
}

// Where each entry's region begins in a rebuilt archive, read from its index table.
std::vector<int64_t> EntryStarts(const Bytes& rebuilt, const ForgeFixture& fixture) {
    const auto layout = LayoutOf(fixture);
    std::vector<int64_t> starts;
    for (std::size_t i = 0; i < fixture.entries.size(); ++i)
        starts.push_back(GetInt64(rebuilt, layout.indexTableOffset + static_cast<int64_t>(i) * layout.indexRecordSize));
    return starts;
}

TEST(Rebuild, Version26PadsRecordAndDataToWholeBlocks) {
    auto fixture = Fixture(26);
    Workbench bench(BuildForge(fixture));
    WriteFileBytes(bench.exported + "/0-first.data", Bytes{});
    WriteFileBytes(bench.exported + "/1-dir_second.data", Bytes(1608, 5));
    WriteFileBytes(bench.exported + "/2-third.data", Bytes(1608 + 2048, 6));
    bench.Import(26);
    const auto starts = EntryStarts(bench.Rebuilt(), fixture);
    EXPECT_EQ(starts[1] - starts[0], 2048) << "an empty entry: record and 1608 zeros";
    EXPECT_EQ(starts[2] - starts[1], 2048) << "1608 bytes need no padding";
    EXPECT_EQ(starts[3] - starts[2], 4096);
}

TEST(Rebuild, Version25PadsByPosition) {
    struct Case {
        bool ac1;
        std::vector<int64_t> blocks;  // the block each entry's padding ends on
    };
    const Case cases[] = {{false, {32768, 2048, 2048, 2048}}, {true, {2048, 2048, 2048, 32768}}};
    for (const auto& c : cases) {
        auto fixture = Fixture(25, c.ac1);
        Workbench bench(BuildForge(fixture));
        bench.Import(25);
        const auto rebuilt = bench.Rebuilt();
        auto ends = EntryStarts(rebuilt, fixture);
        ends.erase(ends.begin());
        ends.push_back(static_cast<int64_t>(rebuilt.size()));
        for (std::size_t i = 0; i < ends.size(); ++i)
            EXPECT_EQ(ends[i] % c.blocks[i], 0) << (c.ac1 ? "AC1 " : "") << "entry " << i;
    }
}

TEST(Rebuild, Version25PadsAWholeBlockWhenTheDataEndsOnABoundary) {
    auto fixture = Fixture(25);
    const auto layout = LayoutOf(fixture);
    Workbench bench(BuildForge(fixture));
    // Entry 0's data begins 440 bytes behind the prefix; this size ends it exactly on 32768.
    const auto size = static_cast<std::size_t>(32768 - layout.firstEntryOffset - 440);
    WriteFileBytes(bench.exported + "/0-first.data", Bytes(size, 1));
    bench.Import(25);
    const auto starts = EntryStarts(bench.Rebuilt(), fixture);
    EXPECT_EQ(starts[1], 65536);
}

TEST(Rebuild, CarriesTheSecondBlockToTheEnd) {
    struct Case {
        ForgeFixture fixture;
        bool announced;
    };
    const Case cases[] = {{Fixture(25, true, true), false}, {Fixture(28, false, true), true},
                          {Fixture(29, false, true), true}};
    for (const auto& c : cases) {
        const auto original = BuildForge(c.fixture);
        const auto layout = LayoutOf(c.fixture);
        const int64_t next = GetInt64(original, layout.fileDataOffset + 16);
        Workbench bench(original);
        WriteFileBytes(bench.exported + "/1-dir_second.data", CountingBytes(100000, 4));
        anvil::TForgeGhostTables ghost{};
        bench.Import(c.fixture.version, false, [&](const AnyForge& forge) {
            std::visit([&](const auto& f) { ghost = f.GhostTables; }, forge);
        });
        const auto rebuilt = bench.Rebuilt();
        const int64_t tail = static_cast<int64_t>(original.size()) - next - 48;
        EXPECT_EQ(ghost.OffsetOriginal, next);
        EXPECT_EQ(ghost.OffsetModded, static_cast<int64_t>(rebuilt.size()) - 48 - tail);
        EXPECT_EQ(ghost.ChangeValue, ghost.OffsetModded - next);
        EXPECT_EQ(ghost.CopySize, tail);
        EXPECT_EQ(GetInt64(rebuilt, layout.fileDataOffset + 16), ghost.OffsetModded) << "the link is patched";
        const auto moved = ghost.OffsetModded;
        EXPECT_EQ(GetInt64(rebuilt, moved + 8), GetInt64(original, next + 8) + ghost.ChangeValue);
        EXPECT_EQ(GetInt64(rebuilt, moved + 32), GetInt64(original, next + 32) + ghost.ChangeValue);
        EXPECT_EQ(GetInt64(rebuilt, moved + 16), -1) << "its own link stays";
        EXPECT_TRUE(std::equal(original.begin() + next + 48, original.end(), rebuilt.begin() + moved + 48));
        EXPECT_EQ(bench.lines, c.announced ? std::vector<std::string>{"Building GhostTables..."}
                                           : std::vector<std::string>{})
            << Describe(c.fixture);
    }
}

TEST(Rebuild, NoSecondBlockStepWhereItsConditionFails) {
    for (const auto& fixture : {Fixture(25, false, true), Fixture(26, false, true), Fixture(27, false, true)}) {
        const auto original = BuildForge(fixture);
        const auto layout = LayoutOf(fixture);
        Workbench bench(original);
        bench.Import(fixture.version);
        const auto rebuilt = bench.Rebuilt();
        const int64_t next = GetInt64(original, layout.fileDataOffset + 16);
        EXPECT_EQ(GetInt64(rebuilt, layout.fileDataOffset + 16), next) << Describe(fixture);
        EXPECT_EQ(static_cast<int64_t>(rebuilt.size()), next) << "the rebuild ends with the last entry";
    }
}

TEST(Rebuild, SecondBlockRecordPastTheEndCarriesZerosAndNoTail) {
    auto fixture = Fixture(28, false, true);
    auto original = BuildForge(fixture);
    const auto layout = LayoutOf(fixture);
    PutInt64(original, layout.fileDataOffset + 16, static_cast<int64_t>(original.size()) - 20);
    Workbench bench(original);
    bench.Import(28);
    const auto rebuilt = bench.Rebuilt();
    const int64_t moved = GetInt64(rebuilt, layout.fileDataOffset + 16);
    EXPECT_EQ(static_cast<int64_t>(rebuilt.size()), moved + 48);
}

TEST(Rebuild, NoEntriesCopiesTheArchiveAsItIs) {
    for (int32_t version : {25, 28}) {
        ForgeFixture fixture;
        fixture.version = version;
        fixture.ac1 = version == 25;
        fixture.secondBlock = true;
        const auto original = BuildForge(fixture);
        Workbench bench(original);
        bench.Import(version);
        EXPECT_TRUE(bench.result);
        EXPECT_EQ(bench.Rebuilt(), original) << version;
        EXPECT_TRUE(bench.lines.empty());
    }
}

TEST(Rebuild, TablesBehindTheFirstEntryWriteNoArchive) {
    const auto fixture = Fixture(27);
    const auto layout = LayoutOf(fixture);
    const int64_t indexTableSize = 4 * layout.indexRecordSize;
    // Moves a copy of the index table to the end of the archive.
    const auto indexTableAtTheEnd = [&](Bytes& bytes) {
        const auto from = bytes.begin() + layout.indexTableOffset;
        const Bytes table(from, from + indexTableSize);
        PutInt64(bytes, layout.fileDataOffset + 8, static_cast<int64_t>(bytes.size()));
        bytes.insert(bytes.end(), table.begin(), table.end());
    };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> craft;
    };
    const Case cases[] = {
        {"index table behind the entries", indexTableAtTheEnd},
        {"name table overlapping the first entry",
         [&](Bytes& b) { PutInt64(b, layout.fileDataOffset + 32, layout.nameTableOffset + 1); }},
        {"first entry inside the name table",
         [&](Bytes& b) { PutInt64(b, layout.indexTableOffset, layout.nameTableOffset + 100); }},
        {"first entry at a negative offset", [&](Bytes& b) { PutInt64(b, layout.indexTableOffset, -20); }},
    };
    for (const auto& c : cases) {
        auto bytes = BuildForge(fixture);
        c.craft(bytes);
        Workbench bench(bytes);
        bench.Import(27);
        EXPECT_FALSE(bench.result) << c.what;
        EXPECT_EQ(bench.lines, std::vector<std::string>{"ERROR: The archive's tables do not lie in front of its "
                                                        "entry data, so it cannot be rebuilt."})
            << c.what;
        EXPECT_EQ(bench.Names(), SourceOnly) << c.what;
    }
}

// A failure part way, a source that ends early or bytes the OS reports lost at the close, leaves
// no partial file and the earlier rebuilt archive as it was.
TEST(Rebuild, FailurePartWayLeavesNoPartialFileAndTheEarlierOneIntact) {
    const auto shortFixture = Fixture(27);
    Bytes endsEarly = BuildForge(shortFixture);
    PutInt32(endsEarly, LayoutOf(shortFixture).indexTableOffset + 2 * 20 + 16, 1 << 30);  // entry 2 runs past the end
    struct Case {
        std::string what;
        int32_t version;
        Bytes archive;
        bool closesFail;
        const char* error;
    };
    const Case cases[] = {
        {"a source that ends early", 27, endsEarly, false, "Stream read error"},
        {"a failed close", 28, BuildForge(Fixture(28, false, true)), true, "Stream write error"},
    };
    for (const auto& c : cases) {
        Workbench bench(c.archive);
        WriteFileBytes(bench.rebuilt, Bytes{'o', 'l', 'd'});
        std::optional<platform::CloseFailureForTests> closesFail;
        if (c.closesFail) closesFail.emplace();
        try {
            bench.Import(c.version);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), c.error) << c.what;
        }
        EXPECT_EQ(bench.Rebuilt(), (Bytes{'o', 'l', 'd'})) << c.what;
        EXPECT_EQ(bench.Names(), SourceAndRebuilt) << c.what;
    }
}

// Found before any entry is written, and named as the file the user asked for.
TEST(Rebuild, RebuiltArchiveThatCannotBeCreatedIsReported) {
    Workbench bench(BuildForge(Fixture(29)));
    fs::create_directory(bench.rebuilt);
    bench.Import(29);
    EXPECT_FALSE(bench.result);
    EXPECT_EQ(bench.lines, std::vector<std::string>{"ERROR: Cannot create file \"" + bench.rebuilt + "\". " +
                                                    OsFailureText(OsFailure::FolderAsFile)});
    EXPECT_TRUE(fs::is_empty(bench.rebuilt));
    EXPECT_EQ(bench.Names(), SourceAndRebuilt);
}

TEST(Rebuild, ExportedFileTooLargeForTheSizeFieldsIsAnError) {
    Workbench bench(BuildForge(Fixture(27)));
    const auto huge = bench.exported + "/1-dir_second.data";
    { std::ofstream create(huge); }
    fs::resize_file(huge, uint64_t{1} << 31);
    try {
        bench.Import(27);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The file " + huge + " is too large for the archive: an entry holds less than 2 GiB.");
    }
    EXPECT_FALSE(fs::exists(bench.rebuilt));
}

}  // namespace
}  // namespace kestrin::test
