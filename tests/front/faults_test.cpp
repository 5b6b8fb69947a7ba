// Faults of the file system during a run, through the built executable: each ends with its
// "ERROR: " line, keeps what was complete before it, and leaves the source archive and any
// earlier rebuilt archive as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include <sys/stat.h>

#include "fixtures/forge_builder.h"
#include "tests/support/row_name.h"
#include "tests/support/target.h"
#include "tests/support/transcript.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

// Entry 1 is larger than the file-size limit of the cases that set one; entry 0 fits the limit.
constexpr uint64_t FileSizeLimit = 65536;

ForgeFixture Fixture(const Bytes& first = {1, 2, 3}) {
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {{NameBytes("a"), first}, {NameBytes("b"), CountingBytes(1100000)}, {NameBytes("c"), Bytes{5}}};
    return fixture;
}

const Bytes Archive = BuildForge(Fixture());
const Bytes EarlierRebuild = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};

// No name in the folder but the archive, the rebuilt archive and the output folder.
bool NoTemporary(const Session& s) {
    for (const auto& name : s.Names())
        if (name != "a.forge" && name != "a.forge.NEW" && name != "out" && name != "plain") return false;
    return true;
}

std::string CannotCreate(const Session& s, const std::string& name, int error) {
    return "ERROR: Cannot create file \"" + s.Shown(name) + "\". " + std::strerror(error);
}

std::string CannotCreateFolder(const Session& s, const std::string& name, int error) {
    return "ERROR: Cannot create the folder \"" + s.Shown(name) + "\". " + std::strerror(error);
}

std::string CannotWrite(const Session& s, const std::string& name, int error) {
    return "ERROR: Cannot write \"" + s.Shown(name) + "\". " + std::strerror(error);
}

struct Fault {
    std::string name;
    std::string option;
    std::string folder;  // the output folder argument
    std::function<void(const Session&)> prepare;
    std::function<Lines(const Session&)> tail;  // the lines after the announcement and its empty line
    int status;
    std::function<void(const Session&)> check;  // what must hold on disk afterwards
    std::optional<uint64_t> fileSizeLimit = std::nullopt;
};

void NoRebuild(const Session& s) { EXPECT_FALSE(fs::exists(s.Path("a.forge.NEW"))); }

const Fault Faults[] = {
    // The folder is named with the reason, before any entry.
    {"export into a folder whose parent is a regular file", "-e", "plain/out",
     [](const Session& s) { WriteFileBytes(s.Path("plain"), Bytes{7}); },
     [](const Session& s) {
         return Lines{"", CannotCreateFolder(s, "plain/out", ENOTDIR)};
     },
     1, [](const Session& s) { EXPECT_EQ(ReadFileBytes(s.Path("plain")), Bytes{7}); }},
    // A folder that cannot exist cannot be read: taken for an empty one, a mistyped path would
    // rebuild the archive unchanged.
    {"import from a folder whose parent is a regular file", "-i", "plain/out",
     [](const Session& s) { WriteFileBytes(s.Path("plain"), Bytes{7}); },
     [](const Session& s) { return Lines{CannotCreateFolder(s, "plain/out", ENOTDIR)}; }, 1, NoRebuild},
    {"export into a folder that is a regular file", "-e", "plain",
     [](const Session& s) { WriteFileBytes(s.Path("plain"), Bytes{7}); },
     [](const Session& s) {
         return Lines{"", CannotCreateFolder(s, "plain", ENOTDIR)};
     },
     1, [](const Session& s) { EXPECT_EQ(ReadFileBytes(s.Path("plain")), Bytes{7}); }},
    {"export onto a folder that has an entry file's name", "-e", "out",
     [](const Session& s) { fs::create_directories(s.Path("out/1-b.data")); },
     [](const Session& s) {
         return Lines{"", "Exporting 0-a.data", "Exporting 1-b.data", CannotCreate(s, "out/1-b.data", EISDIR)};
     },
     1,
     [](const Session& s) {
         EXPECT_EQ(ReadFileBytes(s.Path("out/0-a.data")), (Bytes{1, 2, 3}));
         EXPECT_TRUE(fs::is_empty(s.Path("out/1-b.data")));
         NoRebuild(s);
     }},
    // A folder is no exported file: its entry keeps the stored data, the files beside it count.
    {"import with a folder in place of an exported file", "-i", "out",
     [](const Session& s) {
         fs::create_directories(s.Path("out/1-b.data"));
         WriteFileBytes(s.Path("out/0-a.data"), Bytes{9, 9});
     },
     [](const Session&) {
         return Join({{"Importing 0-a", "Importing 1-b", "Importing 2-c"},
                      ImportDone(1, 3, {"Not used: 1-b.data is a folder, not a file."})});
     },
     0,
     [](const Session& s) {
         EXPECT_EQ(ReadFileBytes(s.Path("a.forge.NEW")), BuildForge(Fixture({9, 9})));
     }},
    // A named pipe is no exported file either: reading it would wait for a writer forever.
    {"import with a named pipe in place of an exported file", "-i", "out",
     [](const Session& s) {
         fs::create_directory(s.Path("out"));
         ASSERT_EQ(::mkfifo(s.Path("out/1-b.data").c_str(), 0600), 0);
     },
     [](const Session&) {
         return Join({{"Importing 0-a", "Importing 1-b", "Importing 2-c"},
                      ImportDone(0, 3, {"Not used: 1-b.data is not a regular file."})});
     },
     0, [](const Session& s) { EXPECT_EQ(ReadFileBytes(s.Path("a.forge.NEW")), Archive); }},
    // The entry that fails part way leaves no file that could pass for a complete export.
    {"export whose write fails part way", "-e", "out", [](const Session&) {},
     [](const Session& s) {
         return Lines{"", "Exporting 0-a.data", "Exporting 1-b.data", CannotWrite(s, "out/1-b.data", EFBIG)};
     },
     1,
     [](const Session& s) {
         EXPECT_EQ(ReadFileBytes(s.Path("out/0-a.data")), (Bytes{1, 2, 3}));
         EXPECT_FALSE(fs::exists(s.Path("out/1-b.data")));
     },
     FileSizeLimit},
    {"import whose write fails part way, over an earlier rebuild", "-i", "out",
     [](const Session& s) { WriteFileBytes(s.Path("a.forge.NEW"), EarlierRebuild); },
     [](const Session& s) {
         return Lines{"Importing 0-a", "Importing 1-b", CannotWrite(s, "a.forge.NEW", EFBIG)};
     },
     1, [](const Session& s) { EXPECT_EQ(ReadFileBytes(s.Path("a.forge.NEW")), EarlierRebuild); }, FileSizeLimit},
    // Found before any entry is written; the run still ends with "Done.".
    {"import whose rebuilt archive's name is taken by a folder", "-i", "out",
     [](const Session& s) { fs::create_directory(s.Path("a.forge.NEW")); },
     [](const Session& s) {
         return Lines{CannotCreate(s, "a.forge.NEW", EISDIR), "Done.", ""};
     },
     1, [](const Session& s) { EXPECT_TRUE(fs::is_empty(s.Path("a.forge.NEW"))); }},
};

class EachFault : public testing::TestWithParam<Fault> {};

INSTANTIATE_TEST_SUITE_P(Faults, EachFault, testing::ValuesIn(Faults), RowName());

TEST_P(EachFault, EndsWithItsErrorAndKeepsWhatWasComplete) {
    const Fault& fault = GetParam();
    Session session;
    WriteFileBytes(session.Path("a.forge"), Archive);
    fault.prepare(session);
    const auto result = session.Run({fault.option, "a.forge", fault.folder}, {.fileSizeLimit = fault.fileSizeLimit});
    Lines expected = Banner;
    const std::string action = fault.option == "-e" ? "Exporting" : "Importing";
    // The announcement shows the folder's last component.
    expected.insert(expected.end(),
                    {action + " files from a.forge to " + fs::path(fault.folder).filename().string() + "...", ""});
    const Lines tail = fault.tail(session);
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(result.status, fault.status);
    EXPECT_EQ(result.lines, expected);
    EXPECT_EQ(ReadFileBytes(session.Path("a.forge")), Archive);
    EXPECT_TRUE(NoTemporary(session));
    fault.check(session);
}

// Thirty-nine entries of 3000 bytes and a last one that takes more than one piece to copy.
constexpr int32_t SmallEntrySize = 3000;
constexpr int SmallEntries = 39;

ForgeFixture ManySmallEntries() {
    ForgeFixture fixture;
    fixture.version = 27;
    for (int i = 0; i < SmallEntries; ++i)
        fixture.entries.push_back({NameBytes("e"), CountingBytes(SmallEntrySize, uint8_t(i))});
    fixture.entries.push_back({NameBytes("e"), CountingBytes(70000)});
    return fixture;
}

struct WriteFailureRow {
    const char* name;
    int failing;        // the entry whose bytes cannot be written
    int64_t intoEntry;  // how far into it the rebuilt archive may grow
};

class RebuildOfSmallEntries : public testing::TestWithParam<WriteFailureRow> {};

// A rebuild shows each entry before its bytes are written, and ends at the first failure with
// its line and no rebuilt archive. A write that fails shows when the bytes reach the file, which
// for small entries can be some entries later.
TEST_P(RebuildOfSmallEntries, EndsAtItsFirstWriteFailure) {
    const auto fixture = ManySmallEntries();
    const ForgeLayout layout = LayoutOf(fixture);
    const auto limit =
        uint64_t(layout.firstEntryOffset + int64_t{SmallEntrySize} * GetParam().failing + GetParam().intoEntry);
    Session session;
    const Bytes archive = BuildForge(fixture);
    WriteFileBytes(session.Path("a.forge"), archive);
    const auto result = session.Run({"-i", "a.forge", "out"}, {.fileSizeLimit = limit});
    Lines expected = Banner;
    expected.insert(expected.end(), {"Importing files from a.forge to out...", ""});
    ASSERT_GT(result.lines.size(), expected.size() + 1);
    const auto shown = static_cast<int>(result.lines.size() - expected.size() - 1);
    EXPECT_GT(shown, GetParam().failing);
    for (int i = 0; i < shown; ++i) expected.push_back("Importing " + std::to_string(i) + "-e");
    expected.push_back(CannotWrite(session, "a.forge.NEW", EFBIG));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.lines, expected);
    EXPECT_EQ(ReadFileBytes(session.Path("a.forge")), archive);
    EXPECT_FALSE(fs::exists(session.Path("a.forge.NEW")));
    EXPECT_TRUE(NoTemporary(session));
}

const WriteFailureRow WriteFailures[] = {
    {"InsideEntry7", 7, 1500},
    {"AtEntry12sFirstByte", 12, 0},
    {"InsideTheLastEntry", SmallEntries, 1000},
};
INSTANTIATE_TEST_SUITE_P(Rows, RebuildOfSmallEntries, testing::ValuesIn(WriteFailures), RowName());

TEST(FaultsDuringARun, ANamedPipeForAnArchiveIsNoFile) {
    for (const char* option : {"-e", "-i"}) {
        Session session;
        ASSERT_EQ(::mkfifo(session.Path("a.forge").c_str(), 0600), 0);
        const auto result = session.Run({option, "a.forge", "out"});
        const std::string action = option[1] == 'e' ? "Exporting" : "Importing";
        Lines expected = Banner;
        expected.insert(expected.end(),
                        {action + " files from a.forge to out...", "", "ERROR: File not found. Aborting..."});
        EXPECT_EQ(result.status, 1) << option;
        EXPECT_EQ(result.lines, expected) << option;
    }
}

}  // namespace
}  // namespace kestrin::test
