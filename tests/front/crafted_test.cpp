// Crafted archives through the built executable: every case ends with the outcome the archive
// rules give, or with one "ERROR: " line, and never touches the source archive or leaves a
// partial rebuilt archive behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <utility>

#include "anvil/layouts.h"
#include "fixtures/forge_builder.h"
#include "tests/support/row_name.h"
#include "tests/support/target.h"
#include "tests/support/transcript.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

// Each constant is one whole expected output line, compared exactly with what the program prints,
// so any change to the program's wording has to be made here too.
const std::string RangeError = "ERROR: Range check error";
const std::string PastEnd = "ERROR: The archive's tables run past its end.";
const std::string HeadersPastEnd = "ERROR: The archive's headers run past its end.";
const std::string SecondBlockPastEnd = "ERROR: The archive's second file-data block or its tables run past its end.";
const std::string NotUtf8 = "ERROR: The name of entry 0 in the archive is not valid UTF-8.";

// The entry is written as its index and exported name, so DataPastEnd("1 (1-b.data)") gives
// "ERROR: The data of entry 1 (1-b.data) runs past the end of the archive."
std::string DataPastEnd(const std::string& entry) {
    return "ERROR: The data of entry " + entry + " runs past the end of the archive.";
}
const std::string TablesOutside =
    "ERROR: The archive's tables do not lie in front of its entry data, so it cannot be rebuilt.";

// The lines of an export that writes every one of `names` and finishes.
Lines ExportsAll(const Lines& names) {
    // The listing opens with an empty line and closes with "Done." and an empty line, so {"0-a"}
    // gives {"", "Exporting 0-a.data", "Done.", ""}; Completes depends on that trailing empty line
    // to find "Done." second from the end.
    Lines lines{""};
    for (const auto& name : names) lines.push_back("Exporting " + name + ".data");
    lines.insert(lines.end(), {"Done.", ""});
    return lines;
}

// Names are printed here without ".data", one "Importing" line each, followed by `tail` unchanged,
// for example {"Importing 0-a", "Importing 1-b", "Importing 2-c", …Finished}.
Lines Importing(const Lines& names, const Lines& tail) {
    Lines lines;
    for (const auto& name : names) lines.push_back("Importing " + name);
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
}

// Each shown name is the entry's index, a dash and its name, in the order Fixture lists the
// entries.
const Lines Names = {"0-a", "1-b", "2-c"};
// The end of an import of the three entries without exported files.
const Lines Finished = ImportDone(0, 3);

// Three entries of 3, 4 and 1 bytes; among the cases, only the version-28 fixture sets
// secondBlock, for the NextFileData cases.
ForgeFixture Fixture(int32_t version, bool secondBlock = false) {
    ForgeFixture fixture;
    fixture.version = version;
    fixture.secondBlock = secondBlock;
    fixture.entries = {
        {NameBytes("a"), Bytes{1, 2, 3}}, {NameBytes("b"), Bytes{4, 5, 6, 7}}, {NameBytes("c"), Bytes{8}}};
    return fixture;
}

// Field positions inside the built archive of a fixture.
struct Fields {
    // The header fields sit at fixed distances from fileDataOffset: IndexCount at +0,
    // IndexTableOffset at +8, NextFileData at +16 and NameTableOffset at +32. Entry i's offset
    // starts its index record, and its 4-byte size fills the record's last 4 bytes. With an index
    // table at 100 and 16-byte records, entry 1's offset would be at 116 and its size at 128.
    ForgeLayout layout;
    int64_t IndexCount() const { return layout.fileDataOffset; }
    int64_t IndexTableOffset() const { return layout.fileDataOffset + 8; }
    int64_t NextFileData() const { return layout.fileDataOffset + 16; }
    int64_t NameTableOffset() const { return layout.fileDataOffset + 32; }
    int64_t EntryOffset(int64_t i) const { return layout.indexTableOffset + i * layout.indexRecordSize; }
    int64_t EntrySize(int64_t i) const { return EntryOffset(i) + layout.indexRecordSize - 4; }
};

// HeaderOffset is a 4-byte field right behind the 4-byte version at byte 9, so a file needs 17
// bytes to hold it whole.
constexpr int64_t HeaderOffsetField = 13;

// The fixture's archive with `change` applied to it.
Bytes Crafted(const ForgeFixture& fixture, const std::function<void(Bytes&, const Fields&)>& change) {
    // The layout comes from the same fixture that was built, so the offsets the lambda edits match
    // these exact bytes; `change` edits the built archive in place.
    Bytes bytes = BuildForge(fixture);
    change(bytes, Fields{LayoutOf(fixture)});
    return bytes;
}

// Only entry 0's name is replaced, which is why every name case expects an error about entry 0.
Bytes WithName(int32_t version, const Bytes& name) {
    ForgeFixture fixture = Fixture(version);
    fixture.entries[0].name = name;
    return BuildForge(fixture);
}

// Export and import each get their own expected lines, since some crafted archives export fine but
// cannot be rebuilt.
struct Case {
    std::string name;
    Bytes archive;
    Lines exportLines;  // after the announcement and its empty line
    Lines importLines;
    bool rebuildIsSource = false;  // the rebuilt archive is the source byte for byte
};

std::vector<Case> Cases() {
    // Both fixtures are built once and passed by reference to Crafted, and each case builds its
    // own bytes from them.
    const auto v27 = Fixture(27);
    const auto v28 = Fixture(28, true);
    const Lines ghost = Importing(Names, Join({{"Building GhostTables..."}, Finished}));
    // Most cases expect the same single error line from export and import; the rest expect the
    // full listing of every entry.
    std::vector<Case> cases = {
        {"negative IndexCount",
         Crafted(v27, [](Bytes& b, const Fields& f) { PutInt32(b, f.IndexCount(), -1); }),
         {RangeError},
         {RangeError}},
        {"IndexCount far past what the file holds",
         Crafted(v27, [](Bytes& b, const Fields& f) { PutInt32(b, f.IndexCount(), 0x7FFFFFFF); }),
         {PastEnd},
         {PastEnd}},
        {"entry offset past the end",
         Crafted(v27, [](Bytes& b, const Fields& f) { PutInt64(b, f.EntryOffset(1), 1000000000); }),
         {DataPastEnd("1 (1-b.data)")},
         {DataPastEnd("1 (1-b.data)")}},
        {"negative entry offset",
         Crafted(v27, [](Bytes& b, const Fields& f) { PutInt64(b, f.EntryOffset(1), -5); }),
         {DataPastEnd("1 (1-b.data)")},
         {DataPastEnd("1 (1-b.data)")}},
        {"negative first entry offset",
         Crafted(v27, [](Bytes& b, const Fields& f) { PutInt64(b, f.EntryOffset(0), -1); }),
         {DataPastEnd("0 (0-a.data)")},
         {DataPastEnd("0 (0-a.data)")}},
        {"entry offset into the tables",
         Crafted(v27, [](Bytes& b, const Fields& f) { PutInt64(b, f.EntryOffset(1), f.layout.indexTableOffset); }),
         ExportsAll(Names), Importing(Names, Finished)},
        {"first entry offset into the tables",
         Crafted(v27, [](Bytes& b, const Fields& f) { PutInt64(b, f.EntryOffset(0), f.layout.nameTableOffset); }),
         ExportsAll(Names),
         {TablesOutside, "Done.", ""}},
        // The index records read from the name records: entry 0's offset becomes the name size
        // and file id, far behind the end, and its size the name record's filler bytes.
        {"index table overlapping the name table",
         Crafted(v27, [](Bytes& b, const Fields& f) { PutInt64(b, f.IndexTableOffset(), f.layout.nameTableOffset); }),
         {DataPastEnd("0 (0-a.data)")},
         {DataPastEnd("0 (0-a.data)")}},
        {"name table overlapping the entry data and running past the end",
         Crafted(v27, [](Bytes& b, const Fields& f) { PutInt64(b, f.NameTableOffset(), f.layout.firstEntryOffset); }),
         {PastEnd},
         {PastEnd}},
        {"negative HeaderOffset",
         Crafted(v27, [](Bytes& b, const Fields&) { PutInt32(b, HeaderOffsetField, -1); }),
         {HeadersPastEnd},
         {HeadersPastEnd}},
        {"HeaderOffset past the end",
         Crafted(v27, [](Bytes& b, const Fields&) { PutInt32(b, HeaderOffsetField, 0x7FFFFFF0); }),
         {HeadersPastEnd},
         {HeadersPastEnd}},
        {"cut right behind the header",
         Crafted(v27, [](Bytes& b, const Fields& f) { b.resize(static_cast<std::size_t>(f.layout.fileDataOffset)); }),
         {HeadersPastEnd},
         {HeadersPastEnd}},
        {"file-data block past the end",
         Crafted(v27, [](Bytes& b, const Fields& f) { PutInt64(b, f.layout.fileDataOffset - 8, 1000000000); }),
         {HeadersPastEnd},
         {HeadersPastEnd}},
        {"NextFileData past the end",
         Crafted(v28, [](Bytes& b, const Fields& f) { PutInt64(b, f.NextFileData(), 1000000000); }),
         {SecondBlockPastEnd},
         {SecondBlockPastEnd}},
        {"NextFileData inside the last bytes",
         Crafted(v28,
                 [](Bytes& b, const Fields& f) { PutInt64(b, f.NextFileData(), static_cast<int64_t>(b.size()) - 20); }),
         {SecondBlockPastEnd},
         {SecondBlockPastEnd}},
        {"negative NextFileData other than -1",
         Crafted(v28, [](Bytes& b, const Fields& f) { PutInt64(b, f.NextFileData(), -2); }),
         {SecondBlockPastEnd},
         {SecondBlockPastEnd}},
        {"second block's tables past the end",
         Crafted(v28,
                 [](Bytes& b, const Fields& f) {
                     // The field 32 bytes into the second block mirrors NameTableOffset's place in
                     // the first block; pointing it at the file's size makes a table start exactly
                     // at the end.
                     PutInt64(b, GetInt64(b, f.NextFileData()) + 32, static_cast<int64_t>(b.size()));
                 }),
         {SecondBlockPastEnd},
         {SecondBlockPastEnd}},
        // All three entries hold the whole file: each alone fits, together they hold three times
        // more than the file, and copies of them would grow with the square of the input.
        {"entries sharing their data",
         Crafted(v27,
                 [](Bytes& b, const Fields& f) {
                     // Entries are given offset 0 and a size equal to the whole file. With a
                     // 300-byte archive, entry 0 alone claims 300, which fits, while entries 0 and
                     // 1 claim 600, which is why the error names entry 1.
                     for (int64_t i = 0; i < 3; ++i) {
                         PutInt64(b, f.EntryOffset(i), 0);
                         // The cast to int32 holds because the fixture archive is only a few
                         // hundred bytes.
                         PutInt32(b, f.EntrySize(i), static_cast<int32_t>(b.size()));
                     }
                 }),
         {"ERROR: The entries' data add up to more than the archive holds at entry 1 (1-b.data): entries share their "
          "data."},
         {"ERROR: The entries' data add up to more than the archive holds at entry 1 (1-b.data): entries share their "
          "data."}},
        {"128-byte name without a zero", WithName(29, Bytes(128, 'n')),
         ExportsAll({"0-" + std::string(128, 'n'), "1-b", "2-c"}),
         Importing({"0-" + std::string(128, 'n'), "1-b", "2-c"}, Finished), true},
        {"128-byte name ending inside a UTF-8 sequence",
         WithName(27,
                  [] {
                      // 127 bytes plus the lead byte 0xC3 of a two-byte UTF-8 sequence fill all
                      // 128 bytes, so the name has no zero and ends before the sequence's
                      // continuation byte.
                      Bytes name(127, 'n');
                      name.push_back(0xC3);
                      return name;
                  }()),
         {NotUtf8},
         {NotUtf8}},
        {"name byte FF", WithName(27, {'x', 0xFF}), {NotUtf8}, {NotUtf8}},
        {"overlong UTF-8 name", WithName(27, {0xC0, 0xAF}), {NotUtf8}, {NotUtf8}},
        {"UTF-8 surrogate in a name", WithName(27, {0xED, 0xA0, 0x80}), {NotUtf8}, {NotUtf8}},
        {"UTF-8 above U+10FFFF in a name", WithName(27, {0xF4, 0x90, 0x80, 0x80}), {NotUtf8}, {NotUtf8}},
        {"negative entry size",
         Crafted(v27, [](Bytes& b, const Fields& f) { PutInt32(b, f.EntrySize(1), -1); }),
         {"ERROR: The size of entry 1 (1-b.data) is negative."},
         {"ERROR: The size of entry 1 (1-b.data) is negative."}},
        {"smallest entry size",
         Crafted(v27,
                 [](Bytes& b, const Fields& f) { PutInt32(b, f.EntrySize(2), std::numeric_limits<int32_t>::min()); }),
         {"ERROR: The size of entry 2 (2-c.data) is negative."},
         {"ERROR: The size of entry 2 (2-c.data) is negative."}},
        {"entry size past the end",
         Crafted(v27, [](Bytes& b, const Fields& f) { PutInt32(b, f.EntrySize(1), 0x7FFFFFFF); }),
         {DataPastEnd("1 (1-b.data)")},
         {DataPastEnd("1 (1-b.data)")}},
        {"negative size in a raw data record",
         Crafted(Fixture(25), [](Bytes& b, const Fields& f) { PutInt32(b, f.layout.firstEntryOffset + 395, -1); }),
         {"ERROR: The size of entry 0 (0-a.data) is negative."},
         {"ERROR: The size of entry 0 (0-a.data) is negative."}},
        {"raw data record past the end",
         Crafted(
             Fixture(26),
             [](Bytes& b, const Fields& f) { PutInt64(b, f.EntryOffset(2), static_cast<int64_t>(b.size()) - 100); }),
         {"ERROR: The record of entry 2 (2-c.data) runs past the end of the archive."},
         {"ERROR: The record of entry 2 (2-c.data) runs past the end of the archive."}},
        {"empty entry pointing anywhere",
         Crafted(v27,
                 [](Bytes& b, const Fields& f) {
                     // A size of 0 with an offset of -1000 still exports and imports, so the
                     // offset of an empty entry is accepted wherever it points.
                     PutInt32(b, f.EntrySize(2), 0);
                     PutInt64(b, f.EntryOffset(2), -1000);
                 }),
         ExportsAll(Names), Importing(Names, Finished)},
    };
    // Too short for the version at byte 9, or for the headers behind it.
    const Bytes whole = BuildForge(v27);
    // Prefixes of 0 through 16 bytes give 17 cases: the version at bytes 9–12 needs 13 bytes and
    // HeaderOffset needs 17, so each prefix lacks all or part of at least one of them.
    for (std::size_t size = 0; size <= 16; ++size)
        cases.push_back({"first " + std::to_string(size) + " bytes",
                         Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)),
                         {HeadersPastEnd},
                         {HeadersPastEnd}});
    // An all-zero signature used to read as an archive without entries.
    for (std::size_t size : {13u, 16u}) {
        // Only the version is set; 13 bytes hold the version and none of HeaderOffset, while 16
        // bytes hold three of its four bytes.
        Bytes bytes(size, 0);
        PutInt32(bytes, 9, 27);
        cases.push_back({std::to_string(size) + " bytes without entries", bytes, {HeadersPastEnd}, {HeadersPastEnd}});
    }
    return cases;
}

// rfind searching back from position 0 can only match at position 0, so this is a prefix test.
bool Fails(const Lines& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return line.rfind("ERROR: ", 0) == 0; });
}

// Any "ERROR: " line makes a run incomplete even when "Done." follows it. For example,
// {TablesOutside, "Done.", ""} fails, so no a.forge.NEW is expected for that case.
bool Completes(const Lines& lines) { return !Fails(lines) && lines.size() >= 2 && lines[lines.size() - 2] == "Done."; }

// A run that printed an "ERROR: " line, "Done." after it or not, ends with status 1.
int StatusOf(const Lines& lines) { return Fails(lines) ? 1 : 0; }

class CraftedArchive : public testing::TestWithParam<Case> {};

// ValuesIn copies the vector when the suite is registered, so every crafted archive is built once
// before any test runs.
INSTANTIATE_TEST_SUITE_P(Cases, CraftedArchive, testing::ValuesIn(Cases()), RowName());

TEST_P(CraftedArchive, ExportWritesTheEntriesOrStopsWithOneError) {
    const Case& c = GetParam();
    Session session;
    // Each Session gives the run a folder of its own, so no case sees files left by another.
    WriteFileBytes(session.Path("a.forge"), c.archive);
    const auto result = session.Run({"-e", "a.forge", "out"});
    // The expected status is derived from the expected lines rather than stored in each case, so
    // the two cannot disagree.
    EXPECT_EQ(result.status, StatusOf(c.exportLines));
    EXPECT_EQ(result.lines, Transcript("Exporting", c.exportLines));
    // The source must be unchanged byte for byte whether the run failed or not.
    EXPECT_EQ(ReadFileBytes(session.Path("a.forge")), c.archive);
}

TEST_P(CraftedArchive, ImportRebuildsOrStopsWithOneErrorAndNeverLeavesAPartialArchive) {
    const Case& c = GetParam();
    Session session;
    WriteFileBytes(session.Path("a.forge"), c.archive);
    const auto result = session.Run({"-i", "a.forge", "out"});
    EXPECT_EQ(result.status, StatusOf(c.importLines));
    EXPECT_EQ(result.lines, Transcript("Importing", c.importLines));
    EXPECT_EQ(ReadFileBytes(session.Path("a.forge")), c.archive);
    // a.forge.NEW must exist exactly when the expected import completes; a failed import that left
    // a partial rebuild fails here.
    EXPECT_EQ(fs::exists(session.Path("a.forge.NEW")), Completes(c.importLines));
    // Any other name in the folder, such as a leftover temporary file, fails the test and is named
    // in the message.
    for (const auto& name : session.Names())
        EXPECT_TRUE(name == "a.forge" || name == "a.forge.NEW" || name == "out") << name << " was left behind";
    // Only the 128-byte-name case sets this: with no replacement files, its rebuild must reproduce
    // the source exactly.
    if (c.rebuildIsSource) {
        EXPECT_EQ(ReadFileBytes(session.Path("a.forge.NEW")), c.archive);
    }
}

// The three entries a, b and c of `version` without entry data, the archive cut right behind its
// name table and declaring `count` entries: three fill the tables to the end, one more runs past.
Bytes TablesOnly(int32_t version, int32_t count) {
    // Emptying the entries puts firstEntryOffset right behind the name table, so the cut at 302
    // keeps the tables and nothing else.
    ForgeFixture fixture = Fixture(version);
    for (auto& entry : fixture.entries) entry.data.clear();
    const auto layout = LayoutOf(fixture);
    Bytes bytes = BuildForge(fixture);
    bytes.resize(static_cast<std::size_t>(layout.firstEntryOffset));
    // The count overwrites the IndexCount field at fileDataOffset, after the build. With 3 the
    // tables end exactly at the file's end; with 4 one index record runs past it.
    PutInt32(bytes, layout.fileDataOffset, count);
    return bytes;
}

// Far below what reading the tables of a declared count once took (hundreds of MiB for a
// million entries), and above what any run of these small archives needs.
constexpr int64_t SmallPeakKiB = 64 * 1024;

// A run of an archive of one version, exporting or importing.
struct VersionRun {
    int32_t version;
    std::string option;  // "-e" or "-i"

    // Any option other than "-e" counts as an import, and the returned word is the one Transcript
    // uses for the announcement.
    std::string Action() const { return option == "-e" ? "Exporting" : "Importing"; }
};

std::vector<VersionRun> EveryVersionRun() {
    std::vector<VersionRun> runs;
    // Each version gets an export run followed by an import run, giving twice as many runs as
    // there are versions.
    for (const int32_t version : anvil::ArchiveLayouts::Versions)
        for (const char* option : {"-e", "-i"}) runs.push_back({version, option});
    return runs;
}

// "V25_Export", "V25_Import", ...
std::string RunName(const VersionRun& run) {
    return VersionName(run.version) + (run.option == "-e" ? "_Export" : "_Import");
}

// `name` becomes the last part of the test name, as in "V25_Export_OneMore".
struct CountRow {
    const char* name;
    int32_t count;
};

class CraftedCount : public testing::TestWithParam<std::tuple<VersionRun, CountRow>> {};

TEST_P(CraftedCount, TablesPastTheEndAreRefusedBeforeAnythingIsWritten) {
    const auto& [run, row] = GetParam();
    // The declared count is written into the header, while the file holds tables for only three
    // entries.
    const Bytes archive = TablesOnly(run.version, row.count);
    Session session;
    const auto folder = session.folder.Path();
    WriteFileBytes(folder / "a.forge", archive);
    const auto result = session.Run({run.option, "a.forge", "out"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.lines, Transcript(run.Action(), {PastEnd}));
    // Only a.forge may remain: not even the "out" folder may be created before the count is
    // checked.
    EXPECT_EQ(FolderNames(folder), Lines{"a.forge"});
    EXPECT_EQ(ReadFileBytes(folder / "a.forge"), archive);
    // A positive peak shows the memory was measured at all. Staying under SmallPeakKiB even for a
    // count of 0x7FFFFFFF requires that reading the tables does not grow with the declared count.
    EXPECT_GT(result.peakMemoryKiB, 0);
    EXPECT_LT(result.peakMemoryKiB, SmallPeakKiB);
}

// 4 is one more entry than the tables hold, and 0x7FFFFFFF is the largest count an int32 can
// declare.
const CountRow Counts[] = {{"OneMore", 4}, {"AMillion", 1000000}, {"Largest", 0x7FFFFFFF}};

struct RunAndCountName {
    std::string operator()(const testing::TestParamInfo<CraftedCount::ParamType>& row) const {
        // The name joins the run's name with the count's name, for example "V27_Import_Largest".
        return RunName(std::get<0>(row.param)) + "_" + std::get<1>(row.param).name;
    }
};

// Combine crosses every version run with all three counts, so each version gets six rows.
INSTANTIATE_TEST_SUITE_P(Rows, CraftedCount,
                         testing::Combine(testing::ValuesIn(EveryVersionRun()), testing::ValuesIn(Counts)),
                         RunAndCountName());

class TablesEndingAtTheEnd : public testing::TestWithParam<VersionRun> {};

// Versions 25 and 26 keep each entry's size in a raw data record behind the tables: without
// those records the archive is refused before anything is written, as when its tables run past
// its end. The other versions read three empty entries.
TEST_P(TablesEndingAtTheEnd, AreRead) {
    const VersionRun& run = GetParam();
    const Bytes archive = TablesOnly(run.version, 3);
    Session session;
    const auto folder = session.folder.Path();
    WriteFileBytes(folder / "a.forge", archive);
    const auto result = session.Run({run.option, "a.forge", "out"});
    // For versions with raw data records, the first record read is entry 0's, which lies behind
    // the cut, so the error names entry 0.
    if (HasRawRecords(run.version)) {
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(
            result.lines,
            Transcript(run.Action(), {"ERROR: The record of entry 0 (0-a.data) runs past the end of the archive."}));
        EXPECT_EQ(FolderNames(folder), Lines{"a.forge"});
        return;
    }
    EXPECT_EQ(result.status, 0);
    if (run.option == "-e") {
        EXPECT_EQ(result.lines, Transcript("Exporting", ExportsAll(Names)));
        // The export writes all three entries as empty files.
        EXPECT_EQ(FolderNames(folder / "out"), (Lines{"0-a.data", "1-b.data", "2-c.data"}));
    } else {
        EXPECT_EQ(result.lines, Transcript("Importing", Importing(Names, Finished)));
        // The import creates "out" and a rebuilt archive beside the source.
        EXPECT_EQ(FolderNames(folder), (Lines{"a.forge", "a.forge.NEW", "out"}));
    }
}

struct VersionRunName {
    // Rows are named by run alone, as in "V26_Export", since this suite has no count.
    std::string operator()(const testing::TestParamInfo<VersionRun>& row) const { return RunName(row.param); }
};

INSTANTIATE_TEST_SUITE_P(Rows, TablesEndingAtTheEnd, testing::ValuesIn(EveryVersionRun()), VersionRunName());

}  // namespace
}  // namespace kestrin::test
