// Runs that must not end looking fine when they are not, nor wait for a key nobody can press,
// through the built executable: an archive cut short, an import's account of its folder, what a
// rebuild keeps of its source, names that act on a console, a start without the program's own
// folder, interrupts and a terminal nobody types into. Rows that apply to Windows also run
// kestrin.exe under Wine.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "fixtures/forge_builder.h"
#include "tests/support/row_name.h"
#include "tests/support/target.h"
#include "tests/support/transcript.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

ForgeFixture ThreeEntries(int32_t version = 27) {
    ForgeFixture fixture;
    fixture.version = version;
    fixture.entries = {{NameBytes("a"), Bytes{1, 2, 3}}, {NameBytes("b"), Bytes{4, 5}}, {NameBytes("c"), Bytes{6}}};
    return fixture;
}

const Bytes Archive = BuildForge(ThreeEntries());
const Bytes Replacement = {9, 9, 9};
const Lines ImportingAll = {"Importing 0-a", "Importing 1-b", "Importing 2-c"};

// The archive cut inside the raw data record of its last entry.
Bytes CutInsideLastRecord(int32_t version) {
    const auto fixture = ThreeEntries(version);
    const auto layout = LayoutOf(fixture);
    Bytes bytes = BuildForge(fixture);
    bytes.resize(static_cast<std::size_t>(GetInt64(bytes, layout.indexTableOffset + 2 * layout.indexRecordSize) + 100));
    return bytes;
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

std::string NotUsed(const std::string& name, const std::string& why) { return "Not used: " + name + why; }
constexpr const char* NoEntry = " matches no entry.";

struct Row {
    std::string name;
    bool windowsToo;
    std::function<void(const Session&)> prepare;
    std::vector<std::string> arguments;
    int status;
    std::function<Lines(const Session&)> lines;
    std::function<void(const Session&)> check = [](const Session&) {};
    ProcessOptions options = {};
};

// An import from a folder of `count` files that match no entry: it names the first twenty, then
// says how many more there were, if any.
Row UnusedFilesRow(std::string name, int count) {
    return {std::move(name),
            true,
            [count](const Session& s) {
                s.Put("a.forge", Archive);
                fs::create_directories(s.Path("out"));
                for (int i = 10; i < 10 + count; ++i) s.Put("out/x" + std::to_string(i) + ".data", Bytes{1});
            },
            {"-i", "a.forge", "out"},
            0,
            [count](const Session&) {
                Lines notUsed;
                for (int i = 10; i < 10 + std::min(count, 20); ++i)
                    notUsed.push_back(NotUsed("x" + std::to_string(i) + ".data", NoEntry));
                if (count > 20) notUsed.push_back("Not used: " + std::to_string(count - 20) + " more.");
                return Transcript("Importing", Join({ImportingAll, ImportDone(0, 3, notUsed)}));
            }};
}

// An export of `archive` into "ro/new", whose parent nobody but root may write: the folder is named
// with its reason before any entry, and nothing is made.
Row FolderNotCreatedRow(std::string name, Bytes archive) {
    return {
        std::move(name),
        false,
        [archive](const Session& s) {
            fs::permissions(s.Path(""), fs::perms::all);
            s.Put("a.forge", archive);
            fs::create_directories(s.Path("ro"));
            fs::permissions(s.Path("ro"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                              fs::perms::others_exec);
        },
        {"-e", "a.forge", "ro/new"},
        1,
        [](const Session& s) {
            return Join({Banner,
                         {"Exporting files from a.forge to new...", "", "",
                          "ERROR: Cannot create the folder \"" + s.Shown("ro/new") + "\". " + std::strerror(EACCES)}});
        },
        [](const Session& s) {
            EXPECT_TRUE(fs::is_empty(s.Path("ro")));
            fs::permissions(s.Path("ro"), fs::perms::all);
        },
        {.unprivileged = true}};
}

std::vector<Row> Rows() {
    const std::string longName = std::string(245, 'n') + ".forge";  // with ".NEW" the longest name a folder takes
    return {
        {"a version-25 archive cut inside a raw data record is refused before anything is written",
         true,
         [](const Session& s) { s.Put("a.forge", CutInsideLastRecord(25)); },
         {"-e", "a.forge", "out"},
         1,
         [](const Session&) {
             return Transcript("Exporting",
                               {"ERROR: The record of entry 2 (2-c.data) runs past the end of the archive."});
         },
         [](const Session& s) { EXPECT_EQ(s.Names(), Lines{"a.forge"}); }},
        {"a version-26 archive cut inside a raw data record is not rebuilt",
         true,
         [](const Session& s) { s.Put("a.forge", CutInsideLastRecord(26)); },
         {"-i", "a.forge", "out"},
         1,
         [](const Session&) {
             return Transcript("Importing",
                               {"ERROR: The record of entry 2 (2-c.data) runs past the end of the archive."});
         },
         [](const Session& s) { EXPECT_EQ(s.Names(), Lines{"a.forge"}); }},

        {"an import from a missing folder creates it and says that it took nothing",
         true,
         [](const Session& s) { s.Put("a.forge", Archive); },
         {"-i", "a.forge", "mods"},
         0,
         [](const Session&) {
             return Join(
                 {Banner, {"Importing files from a.forge to mods...", ""}, ImportingAll, ImportDone(0, 3, {}, "mods")});
         },
         [](const Session& s) {
             EXPECT_TRUE(fs::is_empty(s.Path("mods")));
             EXPECT_EQ(ReadFileBytes(s.Path("a.forge.NEW")), Archive);
         }},
        {"an import names the files it did not use, in name order",
         true,
         [](const Session& s) {
             s.Put("a.forge", Archive);
             fs::create_directories(s.Path("out/2-c.data"));
             s.Put("out/1-b.data", Replacement);
             s.Put("out/7-x.data", Bytes{1});
             s.Put("out/01-b.data", Bytes{2});
             s.Put("out/1-b.data.data", Bytes{3});
             s.Put("out/notes.txt", Bytes{4});
         },
         {"-i", "a.forge", "out"},
         0,
         [](const Session&) {
             return Transcript(
                 "Importing",
                 Join({ImportingAll,
                       ImportDone(1, 3,
                                  {NotUsed("01-b.data", NoEntry), NotUsed("1-b.data.data", NoEntry),
                                   NotUsed("2-c.data", " is a folder, not a file."), NotUsed("7-x.data", NoEntry)})}));
         },
         [](const Session& s) {
             auto fixture = ThreeEntries();
             fixture.entries[1].data = Replacement;
             EXPECT_EQ(ReadFileBytes(s.Path("a.forge.NEW")), BuildForge(fixture));
         }},
        UnusedFilesRow("an import names at most twenty unused files, then how many more there were", 25),
        UnusedFilesRow("an import with one unused file more than it names says so", 21),
        UnusedFilesRow("an import with as many unused files as it names says no more", 20),
        {"an import from a path that names a file fails before anything is written",
         true,
         [](const Session& s) {
             s.Put("a.forge", Archive);
             s.Put("out", Bytes{1});
         },
         {"-i", "a.forge", "out"},
         1,
         [](const Session& s) {
             const auto& target = Target::Current();
             return Transcript("Importing", {"ERROR: Cannot create the folder \"" + s.Shown("out") + "\". " +
                                             target.FailureText(OsFailure::FileAsFolder)});
         },
         [](const Session& s) {
             EXPECT_EQ(s.Names(), (Lines{"a.forge", "out"}));
         }},

        {"an archive name as long as a folder takes rebuilds beside itself",
         true,
         [=](const Session& s) { s.Put(longName, Archive); },
         {"-i", longName, "out"},
         0,
         [=](const Session&) {
             return Join(
                 {Banner, {"Importing files from " + longName + " to out...", ""}, ImportingAll, ImportDone(0, 3)});
         },
         [=](const Session& s) {
             EXPECT_EQ(s.Names(), (Lines{longName, longName + ".NEW", "out"}));
         }},
        {"C1 controls, bidirectional formatting and DEL in entry names become \"_\"",
         true,
         [](const Session& s) {
             ForgeFixture fixture = ThreeEntries();
             fixture.entries[0].name = NameBytes(
                 "a\xC2\x9B"
                 "2J");
             fixture.entries[1].name = NameBytes(
                 "\xE2\x80\xAE"
                 "atad.exe");
             fixture.entries[2].name = NameBytes("c\x7F\xE2\x81\xA6");
             s.Put("a.forge", BuildForge(fixture));
         },
         {"-e", "a.forge", "out"},
         0,
         [](const Session&) {
             return Transcript("Exporting", {"", "Exporting 0-a_2J.data", "Exporting 1-_atad.exe.data",
                                             "Exporting 2-c__.data", "Done.", ""});
         },
         [](const Session& s) {
             EXPECT_EQ(s.Names("out"), (Lines{"0-a_2J.data", "1-_atad.exe.data", "2-c__.data"}));
         }},
    };
}

// Linux knows links, named pipes, permissions and names with control characters that Windows
// does not allow; the child runs as an ordinary user, so that permissions hold under root too.
std::vector<Row> PosixRows() {
    return {
        {"a link at an entry's name is not followed",
         false,
         [](const Session& s) {
             s.Put("a.forge", Archive);
             s.Put("private", Replacement);
             fs::create_directories(s.Path("out"));
             fs::create_symlink(s.Path("private"), s.Path("out/1-b.data"));
         },
         {"-i", "a.forge", "out"},
         0,
         [](const Session&) {
             return Transcript(
                 "Importing", Join({ImportingAll, ImportDone(0, 3, {NotUsed("1-b.data", " is a link, not a file.")})}));
         },
         [](const Session& s) { EXPECT_EQ(ReadFileBytes(s.Path("a.forge.NEW")), Archive); }},
        {"the names of unused files are shown without their control characters",
         false,
         [](const Session& s) {
             s.Put("a.forge", Archive);
             fs::create_directories(s.Path("out"));
             s.Put("out/9-\x1b[2J\xC2\x9B\xFF.data", Bytes{1});
             ASSERT_EQ(::mkfifo(s.Path("out/2-c.data").c_str(), 0600), 0);
         },
         {"-i", "a.forge", "out"},
         0,
         [](const Session&) {
             return Transcript("Importing",
                               Join({ImportingAll, ImportDone(0, 3,
                                                              {NotUsed("2-c.data", " is not a regular file."),
                                                               NotUsed("9-_[2J__.data", NoEntry)})}));
         }},
        // The folder's own reason, not the first file's "No such file or directory".
        FolderNotCreatedRow("an export into a folder that cannot be created names it and why, before any entry",
                            Archive),
        FolderNotCreatedRow("an export of an archive without entries into a folder that cannot be created fails",
                            BuildForge(ForgeFixture{})),
        // Shown as names from an archive are: the characters would clear the line and fake another.
        {"a folder whose name holds control characters is shown with them replaced",
         false,
         [](const Session& s) { s.Put("a.forge", Archive); },
         {"-i", "a.forge", "mods\x1B[2K\rDone."},
         0,
         [](const Session&) {
             return Join({Banner,
                          {"Importing files from a.forge to mods_[2K_Done....", ""},
                          ImportingAll,
                          ImportDone(0, 3, {}, "mods_[2K_Done.")});
         },
         [](const Session& s) { EXPECT_TRUE(fs::is_directory(s.Path("mods\x1B[2K\rDone."))); }},
        {"an import from a folder that cannot be listed fails before anything is written",
         false,
         [](const Session& s) {
             fs::permissions(s.Path(""), fs::perms::all);
             s.Put("a.forge", Archive);
             fs::create_directories(s.Path("out"));
             fs::permissions(s.Path("out"), fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
         },
         {"-i", "a.forge", "out"},
         1,
         [](const Session& s) {
             return Transcript("Importing",
                               {"ERROR: Cannot read the folder \"" + s.Shown("out/") + "\". " + std::strerror(EACCES)});
         },
         [](const Session& s) {
             EXPECT_EQ(s.Names(), (Lines{"a.forge", "out"}));
             fs::permissions(s.Path("out"), fs::perms::all);
         },
         {.unprivileged = true}},
        {"an import from a folder that cannot be searched fails at its first entry",
         false,
         [](const Session& s) {
             fs::permissions(s.Path(""), fs::perms::all);
             s.Put("a.forge", Archive);
             fs::create_directories(s.Path("out"));
             s.Put("out/0-a.data", Replacement);
             fs::permissions(s.Path("out"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         {"-i", "a.forge", "out"},
         1,
         [](const Session& s) {
             return Transcript("Importing", {"Importing 0-a", "ERROR: Cannot open file \"" + s.Shown("out/0-a.data") +
                                                                  "\". " + std::strerror(EACCES)});
         },
         [](const Session& s) {
             EXPECT_EQ(s.Names(), (Lines{"a.forge", "out"}));
             fs::permissions(s.Path("out"), fs::perms::all);
         },
         {.unprivileged = true}},
        {"a private archive rebuilds as a private archive",
         false,
         [](const Session& s) {
             s.Put("a.forge", Archive);
             fs::permissions(s.Path("a.forge"), fs::perms::owner_read | fs::perms::owner_write);
         },
         {"-i", "a.forge", "out"},
         0,
         [](const Session&) {
             return Transcript("Importing", Join({ImportingAll, ImportDone(0, 3)}));
         },
         [](const Session& s) { EXPECT_EQ(ModeOf(s.Path("a.forge.NEW")), mode_t{0600}); }},
        {"a rebuilt archive has its source's permissions, whatever the umask",
         false,
         [](const Session& s) {
             s.Put("a.forge", Archive);
             fs::permissions(s.Path("a.forge"), fs::perms::all);
         },
         {"-i", "a.forge", "out"},
         0,
         [](const Session&) {
             return Transcript("Importing", Join({ImportingAll, ImportDone(0, 3)}));
         },
         [](const Session& s) { EXPECT_EQ(ModeOf(s.Path("a.forge.NEW")), mode_t{0777}); }},
    };
}

// The rows that apply to the target's OS.
std::vector<Row> RowsOfTheTarget() {
    std::vector<Row> rows;
    for (auto& row : Rows())
        if (row.windowsToo || !Target::Current().IsWindows()) rows.push_back(std::move(row));
    if (!Target::Current().IsWindows())
        for (auto& row : PosixRows()) rows.push_back(std::move(row));
    return rows;
}

class EachRun : public testing::TestWithParam<Row> {};

INSTANTIATE_TEST_SUITE_P(Endings, EachRun, testing::ValuesIn(RowsOfTheTarget()), RowName());

TEST_P(EachRun, EndsAsItsOutcomeIs) {
    const Row& row = GetParam();
    Session session;
    row.prepare(session);
    const auto result = session.Run(row.arguments, row.options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.lines, row.lines(session));
    row.check(session);
}

// An export interrupted part way: every file it leaves has its line, the lines that waited being
// written before the process ends, and no line follows the one of the file the interrupt found
// being written and removed. On Windows the interrupt's handler runs beside the export, which
// must queue no further line once it has begun; the export of empty files meets the handler
// soonest, and each row interrupts a few exports. The test reads the lines as a user's pipe does
// and interrupts at a row's moment: amid the files, or once the line of a large one came, which
// is written before its copy starts.
struct InterruptRow {
    std::string name;
    int signal;
    bool windowsToo;
    bool atLargeFile;
};

constexpr int EmptyEntries = 20000;
constexpr int InterruptedExports = 3;
// The entry of 64 MiB in the archive of the rows at a large file, well after the interrupt's
// earliest moment.
constexpr int LargeEntry = 2000;
const std::string LargeFile = std::to_string(LargeEntry) + "-e.data";

Bytes InterruptedArchive(bool withLargeFile) {
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries.assign(EmptyEntries, {NameBytes("e"), Bytes{}});
    if (withLargeFile) fixture.entries[LargeEntry].data = CountingBytes(64u << 20, 7);
    return BuildForge(fixture);
}

std::vector<InterruptRow> InterruptRowsOfTheTarget() {
    const std::vector<InterruptRow> rows = {
        {"Ctrl+C amid the files", SIGINT, true, false},
        {"SIGTERM amid the files", SIGTERM, false, false},
        {"Ctrl+C while a large file is written", SIGINT, true, true},
    };
    std::vector<InterruptRow> ofTheTarget;
    for (const auto& row : rows)
        if (row.windowsToo || !Target::Current().IsWindows()) ofTheTarget.push_back(row);
    return ofTheTarget;
}

void InterruptExport(const InterruptRow& row, const Bytes& archive) {
    Session session;
    session.Put("a.forge", archive);
    const auto run = session.Start({"-e", "a.forge", "out"});
    // The files' lines, after the line that announces the export.
    std::vector<std::string> shown;
    const auto readExporting = [&](const std::string& line) {
        if (line.rfind("Exporting ", 0) == 0 && line.rfind("Exporting files from ", 0) != 0)
            shown.push_back(line.substr(10));
    };
    const auto moment = [&] {
        return row.atLargeFile ? !shown.empty() && shown.back() == LargeFile : shown.size() >= 2000;
    };
    for (std::string line; !moment() && run->ReadLine(line);) readExporting(line);
    ASSERT_TRUE(moment()) << "the export ended before it could be interrupted";
    run->Signal(row.signal);
    const auto result = run->Finish();
    EXPECT_FALSE(result.timedOut);
    EXPECT_TRUE(Target::Current().EndedByInterrupt(result, row.signal))
        << "status " << result.status << ", signal " << result.signal;
    for (const auto& rest : result.lines) readExporting(rest);
    // Windows removes a file marked for deletion as the process ends; Wine's server does so only
    // once it notices the end, which can come a moment after. The large file is written under a
    // temporary name there.
    const auto temporaryLeft = [&] {
        const auto names = session.Names("out");
        return std::any_of(names.begin(), names.end(),
                           [](const std::string& name) { return name.ends_with(".partial"); });
    };
    const auto ended = std::chrono::steady_clock::now();
    while (row.atLargeFile && temporaryLeft() && std::chrono::steady_clock::now() - ended < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const auto leftNames = session.Names("out");
    const std::set<std::string> left(leftNames.begin(), leftNames.end());
    EXPECT_LT(left.size(), std::size_t{EmptyEntries}) << "the interrupt came too late to show anything";
    const std::set<std::string> named(shown.begin(), shown.end());
    for (const auto& name : left) EXPECT_TRUE(named.count(name)) << name << " was left without its line";
    // The last line may name a file the interrupt removed; every line before it, one that is left.
    for (std::size_t i = 0; i + 1 < shown.size(); ++i)
        EXPECT_TRUE(left.count(shown[i])) << shown[i] << " was removed, yet the log goes on to " << shown.back();
    if (row.atLargeFile) {
        EXPECT_EQ(shown.back(), LargeFile) << "the log goes on past the file being written";
        EXPECT_FALSE(left.count(LargeFile)) << "the file being written was left";
    }
}

class EachInterrupt : public testing::TestWithParam<InterruptRow> {};

INSTANTIATE_TEST_SUITE_P(Endings, EachInterrupt, testing::ValuesIn(InterruptRowsOfTheTarget()), RowName());

TEST_P(EachInterrupt, LeavesTheFilesOfItsLinesButTheLastLinesFileWhenUnfinished) {
    const Bytes archive = InterruptedArchive(GetParam().atLargeFile);
    for (int round = 1; round <= InterruptedExports; ++round) {
        SCOPED_TRACE(testing::Message() << "export " << round);
        InterruptExport(GetParam(), archive);
    }
}

// Started from a terminal with its output going elsewhere, as from a shell with a redirect, a run
// ends by itself: nobody would see a prompt. Wine gives such a program a console of its own.
TEST(Endings, ARunFromATerminalWithItsOutputRedirectedEndsWithoutInput) {
    Session session;
    session.Put("a.forge", Archive);
    const auto run = session.Start({"-e", "a.forge", "out"}, {.terminalInput = true});
    const auto result = run->Finish(std::chrono::seconds(60));
    EXPECT_FALSE(result.timedOut) << "the run waited for input";
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.lines, Transcript("Exporting", {"", "Exporting 0-a.data", "Exporting 1-b.data",
                                                     "Exporting 2-c.data", "Done.", ""}));
}

// A copy of the Linux program in a folder of its own, run from another folder.
struct Installed {
    TempFolder install;
    TempFolder elsewhere;
    std::string program = install / "kestrin";

    Installed() { fs::copy_file(Target::Current().Executable(), program); }
};

// Without /proc (a mount namespace without it) the program cannot tell its own folder: it then
// starts no window program, least of all one from the working folder, and writes no Readme.txt.
TEST(Endings, WithoutItsOwnFolderTheProgramStartsNothingAndWritesNothing) {
    if (Target::Current().IsWindows()) GTEST_SKIP() << "Linux only";
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime finds the stack and the threads through /proc: without it, the
    // sanitized program reports faults of the runtime's making and fails at its exit.
    GTEST_SKIP() << "a sanitized program cannot run without /proc";
#endif
    if (RunProcess("/usr/bin/unshare", {"-m", "true"}, fs::temp_directory_path()).status != 0)
        GTEST_SKIP() << "no mount namespace can be made here";
    Installed installed;
    const std::string planted = installed.elsewhere / "kestrin-window";
    WriteFileBytes(planted, NameBytes("#!/bin/sh\ntouch started\n"));
    fs::permissions(planted, fs::perms::all);
    const auto withoutProc = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {
            "-m", "--", "sh", "-c", "mount -t tmpfs none /proc && exec \"$0\" \"$@\"", installed.program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunProcess("/usr/bin/unshare", command, installed.elsewhere.Path());
    };
    const auto window = withoutProc({});
    EXPECT_EQ(window.status, 1);
    EXPECT_EQ(window.lines,
              Join({Banner, {"ERROR: Cannot start the option window: the folder of this program is unknown."}, Usage}));
    const auto usage = withoutProc({"-h", "a", "b"});
    EXPECT_EQ(usage.status, 0);
    EXPECT_EQ(usage.lines, Join({Banner, Usage}));
    EXPECT_FALSE(fs::exists(installed.elsewhere / "started"));
    EXPECT_FALSE(fs::exists(installed.elsewhere / "Readme.txt"));
    EXPECT_FALSE(fs::exists(installed.install / "Readme.txt"));
}

// A Readme.txt that cannot be written whole, here past the file-size limit, is not written at
// all: an empty or cut one would stay for good, since only a missing one is written again.
TEST(Endings, AReadmeThatCannotBeWrittenWholeIsNotWrittenAtAll) {
    if (Target::Current().IsWindows()) GTEST_SKIP() << "Linux only";
    Installed installed;
    const auto cut =
        RunProcess(installed.program, {"-h", "a", "b"}, installed.elsewhere.Path(), {.fileSizeLimit = 100});
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(cut.lines, Join({Banner, Usage}));
    EXPECT_EQ(FolderNames(installed.install.Path()), Lines{"kestrin"});
    ASSERT_EQ(RunProcess(installed.program, {"-h", "a", "b"}, installed.elsewhere.Path()).status, 0);
    EXPECT_GT(fs::file_size(installed.install / "Readme.txt"), 100u);
}

}  // namespace
}  // namespace kestrin::test
