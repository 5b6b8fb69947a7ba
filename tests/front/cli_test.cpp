// End-to-end runs of the built executable: whole console transcripts and the files it leaves.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "fixtures/forge_builder.h"
#include "tests/support/row_name.h"
#include "tests/support/target.h"
#include "tests/support/transcript.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;
using test::PrintTo;

// The last two lines of a transcript, which are "Done." and a blank after a complete run.
Lines Ending(const Lines& lines) {
    return Lines(lines.end() - std::min<std::ptrdiff_t>(2, std::ssize(lines)), lines.end());
}

struct ArgumentsRow {
    const char* name;
    std::vector<std::string> arguments;
    Lines afterBanner;
    int status;
};

const Lines MissingArgument = Join({{"Error: Missing command-line argument!"}, Usage});

Lines WrongArgument(const std::string& argument) {
    return Join({{"Error: Wrong command-line argument (" + argument + ")"}, Usage});
}

Lines ExtraArgument(const std::string& argument) {
    return Join({{"Error: Extra command-line argument (" + argument + ")! Put a path with blanks in quotes."}, Usage});
}

class ArgumentsOf : public testing::TestWithParam<ArgumentsRow> {};

// Each answers with its lines and status, and writes nothing. "-h", "--help", "--version" and, on
// Windows, "/?" answer when they stand alone; with further arguments, or in another form, they
// are arguments like any other.
TEST_P(ArgumentsOf, AnswerWithTheirLinesAndWriteNothing) {
    const auto& row = GetParam();
    Session session;
    const auto result = session.Run(row.arguments);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.lines, Join({Banner, row.afterBanner}));
    EXPECT_EQ(session.Names(), Lines{});
}

const ArgumentsRow ArgumentRows[] = {
    {"HelpAlone", {"-h"}, Usage, 0},
    {"HelpWithOneMore", {"-h", "a"}, MissingArgument, 2},
    {"HelpWithTwoMore", {"-h", "a", "b"}, Usage, 0},
    {"ExportWithoutAFolder", {"-e", "a.forge"}, MissingArgument, 2},
    {"ExportOfAnEmptyPath", {"-e", "", "out"}, MissingArgument, 2},
    {"OptionInCapitals", {"-E", "a", "b"}, WrongArgument("-E"), 2},
    {"OptionWithABlank", {"-e ", "a", "b"}, WrongArgument("-e "), 2},
    {"OptionSpelledOut", {"-export", "a", "b"}, WrongArgument("-export"), 2},
    {"HelpWithFourMore", {"-h", "a", "b", "-e", "more"}, ExtraArgument("-e"), 2},
    {"PathWithABlankUnquoted", {"-i", "a", "My", "Mods"}, ExtraArgument("Mods"), 2},
    {"EmptyFourthArgument", {"-i", "a", "b", ""}, ExtraArgument(""), 2},
    {"LongHelpAlone", {"--help"}, Usage, 0},
    {"VersionAlone", {"--version"}, {"Kestrin " KESTRIN_VERSION}, 0},
    {"LongHelpWithMore", {"--help", "x"}, MissingArgument, 2},
    {"VersionWithMore", {"--version", "a", "b"}, WrongArgument("--version"), 2},
    {"WindowsHelpWithMore", {"/?", "a", "b"}, WrongArgument("/?"), 2},
    {"LongHelpInCapitals", {"--HELP"}, MissingArgument, 2},
    {"HelpSpelledOut", {"-help"}, MissingArgument, 2},
    {"HelpWithASlash", {"/h"}, MissingArgument, 2},
    {"VersionWithABlank", {"--version "}, MissingArgument, 2},
    // One argument that names no file is no dropped archive.
    {"OneMissingFile", {"missing.forge"}, MissingArgument, 2},
    {"OneFolder", {"."}, MissingArgument, 2},
};
INSTANTIATE_TEST_SUITE_P(Rows, ArgumentsOf, testing::ValuesIn(ArgumentRows), RowName());

// "/?" alone asks Windows' own programs for their usage; elsewhere it is an argument like any other.
TEST(CommandLine, SlashQuestionMarkAloneAsksForTheUsageOnWindowsOnly) {
    const bool windows = Target::Current().IsWindows();
    Session session;
    const auto result = session.Run({"/?"});
    EXPECT_EQ(result.status, windows ? 0 : 2);
    EXPECT_EQ(result.lines, Join({Banner, windows ? Usage : MissingArgument}));
}

struct DroppedRow {
    const char* name;
    Lines files;  // made in the working folder, each a small archive
    std::vector<std::string> arguments;
    bool fullPaths;  // the arguments given as full paths, as Explorer and file managers give them
    Lines afterBanner;
    int status;
};

class DroppedFiles : public testing::TestWithParam<DroppedRow> {};

// Several files dropped together are an argument error; arguments that name files behind an
// option, or an option that a file is named like, are a command line as ever. Nothing is written.
TEST_P(DroppedFiles, AreOneArchiveAtATime) {
    const auto& row = GetParam();
    Session session;
    for (const auto& file : row.files) session.Put(file, Bytes{1, 2, 3});
    std::vector<std::string> arguments = row.arguments;
    if (row.fullPaths)
        for (auto& argument : arguments) argument = session.Shown(argument);
    const auto result = session.Run(arguments);
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.lines, Join({Banner, row.afterBanner}));
    EXPECT_EQ(session.Names(), row.files);
}

Lines SeveralDropped(int files) {
    return Join({{"Error: Drop one archive at a time (" + std::to_string(files) + " files were given)!"}, Usage});
}

const DroppedRow DroppedRows[] = {
    {"Two", {"a.forge", "b.forge"}, {"a.forge", "b.forge"}, false, SeveralDropped(2), 2},
    {"ThreeByFullPaths",
     {"a.forge", "b.forge", "c.forge"},
     {"a.forge", "b.forge", "c.forge"},
     true,
     SeveralDropped(3),
     2},
    {"HelpWithTwoFiles", {"-h", "a.forge", "b.forge"}, {"-h", "a.forge", "b.forge"}, false, Usage, 0},
    {"VersionNamedLikeAFile", {"--version"}, {"--version"}, false, {"Kestrin " KESTRIN_VERSION}, 0},
    {"AFileAndAMissingOne", {"a.forge"}, {"a.forge", "missing.forge"}, false, MissingArgument, 2},
};
INSTANTIATE_TEST_SUITE_P(Rows, DroppedFiles, testing::ValuesIn(DroppedRows), RowName());

Bytes WithVersionBytes(Bytes bytes, const Bytes& version) {
    std::copy(version.begin(), version.end(), bytes.begin() + 9);
    return bytes;
}

ForgeFixture OneEntryFixture() {
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {{NameBytes("x"), Bytes{1, 2, 3}}};
    return fixture;
}

Bytes OneEntry() { return BuildForge(OneEntryFixture()); }

struct LoaderFailureRow {
    const char* name;
    std::function<void(const Session&)> prepare;
    std::string line;
};

class LoaderFailure : public testing::TestWithParam<std::tuple<std::string, LoaderFailureRow>> {};

// One line, without "Done.", and no folder made.
TEST_P(LoaderFailure, EndsTheRunWithoutDone) {
    const auto& [option, row] = GetParam();
    Session session;
    row.prepare(session);
    const auto result = session.Run({option, "a.forge", "out"});
    const std::string announcement =
        std::string(option == "-e" ? "Exporting" : "Importing") + " files from a.forge to out...";
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.lines, Join({Banner, {announcement, "", row.line}}));
    EXPECT_FALSE(fs::exists(session.folder.Path() / "out"));
}

const LoaderFailureRow LoaderFailures[] = {
    {"NoFile", [](const Session&) {}, "ERROR: File not found. Aborting..."},
    {"AFolder", [](const Session& s) { fs::create_directory(s.folder.Path() / "a.forge"); },
     "ERROR: File not found. Aborting..."},
    {"Version30",
     [](const Session& s) {
         s.Put("a.forge", WithVersionBytes(OneEntry(), {0x1E, 0, 0, 0}));
     },
     "ERROR: Forge version 30 no supported. Aborting..."},
    {"VersionMinus1",
     [](const Session& s) {
         s.Put("a.forge", WithVersionBytes(OneEntry(), {0xFF, 0xFF, 0xFF, 0xFF}));
     },
     "ERROR: Forge version -1 no supported. Aborting..."},
    {"Version25StoredBigEndian",
     [](const Session& s) {
         s.Put("a.forge", WithVersionBytes(OneEntry(), {0, 0, 0, 0x19}));
     },
     "ERROR: Forge version 419430400 no supported. Aborting..."},
    {"TwelveBytes", [](const Session& s) { s.Put("a.forge", Bytes(12, 0x19)); },
     "ERROR: The archive's headers run past its end."},
    {"ANameThatIsNotUtf8",
     [](const Session& s) {
         Bytes bytes = OneEntry();
         bytes[static_cast<std::size_t>(LayoutOf(OneEntryFixture()).nameTableOffset + 44)] = 0xFF;
         s.Put("a.forge", bytes);
     },
     "ERROR: The name of entry 0 in the archive is not valid UTF-8."},
};
// "Export_NoFile", "Import_NoFile", ...
struct OptionAndRowName {
    std::string operator()(const testing::TestParamInfo<LoaderFailure::ParamType>& row) const {
        return std::string(std::get<0>(row.param) == "-e" ? "Export_" : "Import_") + std::get<1>(row.param).name;
    }
};

INSTANTIATE_TEST_SUITE_P(Rows, LoaderFailure,
                         testing::Combine(testing::Values("-e", "-i"), testing::ValuesIn(LoaderFailures)),
                         OptionAndRowName());

// The entries of every sample, as their names are exported.
const Lines SampleNames = {"0-readme", "1-levels_level1.bin", "2-sounds_intro.wav", "3-m\xC3\xBAsica.ogg", "4-empty"};

Lines Prefixed(const std::string& prefix, const Lines& names, const std::string& suffix) {
    Lines lines;
    for (const auto& name : names) lines.push_back(prefix + name + suffix);
    return lines;
}

class EverySample : public testing::TestWithParam<ArchiveLayout> {};

TEST_P(EverySample, ExportsAndRebuildsItByteForByte) {
    const ArchiveLayout& layout = GetParam();
    const std::string file = std::string(layout.name) + ".forge";
    Session session;
    const Bytes original = ReadFileBytes(fs::path(KESTRIN_SAMPLES) / file);
    session.Put(file, original);

    const auto exported = session.Run({"-e", file, "out"});
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(exported.lines, Join({Banner,
                                    {"Exporting files from " + file + " to out...", "", ""},
                                    Prefixed("Exporting ", SampleNames, ".data"),
                                    {"Done.", ""}}));
    for (const auto& name : SampleNames) EXPECT_TRUE(fs::exists(session.folder.Path() / "out" / (name + ".data")));

    const auto imported = session.Run({"-i", file, "out"});
    Lines importLines = Prefixed("Importing ", SampleNames, "");
    // Of the samples, only version 28's chains a second block, and only 28 and 29 say so.
    if (layout.secondBlock) importLines.push_back("Building GhostTables...");
    EXPECT_EQ(imported.status, 0);
    EXPECT_EQ(imported.lines,
              Join({Banner, {"Importing files from " + file + " to out...", ""}, importLines, ImportDone(5, 5)}));
    EXPECT_EQ(ReadFileBytes(session.folder.Path() / (file + ".NEW")), original);
    EXPECT_EQ(ReadFileBytes(session.folder.Path() / file), original) << "the source is only read";
}

INSTANTIATE_TEST_SUITE_P(Samples, EverySample, testing::ValuesIn(SampleLayouts), RowName());

TEST(CommandLine, ImportTakesEditedAddedAndRemovedFiles) {
    Session session;
    session.Put("game.forge", ReadFileBytes(fs::path(KESTRIN_SAMPLES) / "v26.forge"));
    ASSERT_EQ(session.Run({"-e", "game.forge", "out"}).status, 0);
    const auto out = session.folder.Path() / "out";
    const Bytes original0 = ReadFileBytes(out / "0-readme.data");
    WriteFileBytes(out / "1-levels_level1.bin.data", CountingBytes(9000, 5));
    fs::remove(out / "0-readme.data");
    WriteFileBytes(out / "7-not-an-entry.data", Bytes{1});

    ASSERT_EQ(session.Run({"-i", "game.forge", "out"}).status, 0);
    fs::rename(session.folder.Path() / "game.forge.NEW", session.folder.Path() / "rebuilt.forge");
    fs::remove_all(out);
    const auto again = session.Run({"-e", "rebuilt.forge", "again"});
    EXPECT_EQ(again.lines.back(), "") << "the rebuilt archive exports completely";
    const auto folder = session.folder.Path() / "again";
    EXPECT_EQ(ReadFileBytes(folder / "0-readme.data"), original0);
    EXPECT_EQ(ReadFileBytes(folder / "1-levels_level1.bin.data"), CountingBytes(9000, 5));
    EXPECT_FALSE(fs::exists(folder / "7-not-an-entry.data"));
}

// An archive cut while it is read, as by another program: the line names the archive and where
// it ended, and the entry being written leaves no file.
TEST(CommandLine, ArchiveCutWhileItIsExportedEndsTheRunWithOneLine) {
    const Target& target = Target::Current();
    if (target.IsWindows()) GTEST_SKIP() << "Windows lets no other program change the archive while it is read";
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {
        {NameBytes("a"), Bytes{1}}, {NameBytes("b"), CountingBytes(64u << 20, 2)}, {NameBytes("c"), Bytes{3}}};
    Session session;
    session.Put("a.forge", BuildForge(fixture));
    const auto run = target.Start({"-e", "a.forge", "out"}, session.folder.Path());
    const auto started = std::chrono::steady_clock::now();
    while (!run->WritesAnUnnamedFile() && std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    run->Signal(SIGSTOP);
    const int64_t cut = LayoutOf(fixture).firstEntryOffset + 4096;
    fs::resize_file(session.folder.Path() / "a.forge", static_cast<std::uintmax_t>(cut));
    run->Signal(SIGCONT);
    const auto result = run->Finish();
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.lines,
              Join({Banner,
                    {"Exporting files from a.forge to out...", "", "", "Exporting 0-a.data", "Exporting 1-b.data",
                     "ERROR: Cannot read \"" + session.Shown("a.forge") + "\". The file ends at byte " +
                         std::to_string(cut) + ", before the bytes asked for."}}));
    EXPECT_EQ(session.Names("out"), Lines{"0-a.data"});
}

// What can stand at an output name before a run. Windows has no named pipes in its folders, and
// its links are reparse points, which a test under Wine cannot make: Wine takes a Unix symlink
// for the file it leads to.
enum class Placed {
    SymlinkOutside,
    DanglingSymlink,
    HardLinkOutside,
    SymlinkToSource,
    HardLinkToSource,
    NamedPipe,
    Folder
};

struct PlacedCase {
    Placed placed;
    const char* what;
};

std::vector<PlacedCase> PlacedCases(const Target& target) {
    std::vector<PlacedCase> cases = {
        {Placed::HardLinkOutside, "a hard link to a file outside"},
        {Placed::HardLinkToSource, "a hard link to the source archive"},
        {Placed::Folder, "a folder"},
    };
    if (target.IsWindows()) return cases;
    cases.insert(cases.end(), {{Placed::SymlinkOutside, "a symlink to a file outside"},
                               {Placed::DanglingSymlink, "a dangling symlink"},
                               {Placed::SymlinkToSource, "a symlink to the source archive"},
                               {Placed::NamedPipe, "a named pipe"}});
    return cases;
}

ForgeFixture PlacedFixture(const Bytes& second) {
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {{NameBytes("a"), Bytes{1, 2, 3}}, {NameBytes("b"), second}, {NameBytes("c"), Bytes{5}}};
    return fixture;
}

const Bytes PlacedArchive = BuildForge(PlacedFixture(CountingBytes(100000, 7)));
const Bytes Victim = {'v', 'i', 'c', 't', 'i', 'm'};
const Bytes Replacement = {9, 9, 9};

// A session with the archive, a file outside the output, and `placed` standing at `name`.
struct PlacedSession : Session {
    PlacedSession(Placed placed, const std::string& name) {
        Put("a.forge", PlacedArchive);
        fs::create_directories(Path("outside"));
        Put("outside/victim", Victim);
        fs::create_directories(Path("out"));
        // A rebuild takes this file in place of entry 1's stored data.
        if (name != "out/1-b.data") Put("out/1-b.data", Replacement);
        const fs::path at = Path(name);
        switch (placed) {
            case Placed::SymlinkOutside: fs::create_symlink(Path("outside/victim"), at); break;
            case Placed::DanglingSymlink: fs::create_symlink(Path("outside/missing"), at); break;
            case Placed::HardLinkOutside: fs::create_hard_link(Path("outside/victim"), at); break;
            case Placed::SymlinkToSource: fs::create_symlink(Path("a.forge"), at); break;
            case Placed::HardLinkToSource: fs::create_hard_link(Path("a.forge"), at); break;
            case Placed::NamedPipe:
                if (::mkfifo(at.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
                break;
            case Placed::Folder: fs::create_directory(at); break;
        }
    }
    // Runs to the end, and checks what holds for every row: the run ends, the source and the
    // outside file are unchanged, and nothing appears where a dangling link points.
    ProcessResult RunAndCheck(const std::string& option) const {
        const auto result = Run({option, "a.forge", "out"});
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(ReadFileBytes(Path("a.forge")), PlacedArchive);
        EXPECT_EQ(ReadFileBytes(Path("outside/victim")), Victim);
        EXPECT_EQ(Names("outside"), Lines{"victim"});
        return result;
    }
};

bool IsRegularFile(const fs::path& path) { return fs::is_regular_file(fs::symlink_status(path)); }

std::string OutputIsArchive(const Target& target, const fs::path& path) {
    return "ERROR: The output file \"" + target.Shown(path) +
           "\" is the archive itself; writing it would replace the archive.";
}

std::string FolderInTheWay(const Target& target, const fs::path& path) {
    return "ERROR: Cannot create file \"" + target.Shown(path) + "\". " + target.FailureText(OsFailure::FolderAsFile);
}

const Lines ExportingFrom = {"Exporting files from a.forge to out...", "", ""};
const Lines ImportingFrom = {"Importing files from a.forge to out...", ""};

// An export file replaces whatever stands at its name, never writing through it; only a folder
// or the archive itself is refused.
TEST(CommandLine, AnExportReplacesWhatStandsAtItsFileName) {
    const Target& target = Target::Current();
    for (const auto& c : PlacedCases(target)) {
        SCOPED_TRACE(c.what);
        const PlacedSession s(c.placed, "out/1-b.data");
        const auto result = s.RunAndCheck("-e");
        const auto name = s.Path("out/1-b.data");
        const Lines started = Join({Banner, ExportingFrom, {"Exporting 0-a.data", "Exporting 1-b.data"}});
        const bool refused = c.placed == Placed::HardLinkToSource || c.placed == Placed::Folder;
        EXPECT_EQ(result.status, refused ? 1 : 0);
        if (c.placed == Placed::HardLinkToSource) {
            EXPECT_EQ(result.lines, Join({started, {OutputIsArchive(target, name)}}));
            EXPECT_EQ(ReadFileBytes(name), PlacedArchive);
        } else if (c.placed == Placed::Folder) {
            EXPECT_EQ(result.lines, Join({started, {FolderInTheWay(target, name)}}));
            EXPECT_TRUE(fs::is_directory(name));
        } else {
            EXPECT_EQ(result.lines, Join({started, {"Exporting 2-c.data"}, Done}));
            EXPECT_TRUE(IsRegularFile(name));
            EXPECT_EQ(ReadFileBytes(name), CountingBytes(100000, 7));
            EXPECT_EQ(ReadFileBytes(s.Path("out/2-c.data")), Bytes{5});
        }
        EXPECT_EQ(ReadFileBytes(s.Path("out/0-a.data")), (Bytes{1, 2, 3}));
    }
}

// The rebuilt archive replaces whatever stands at its name; a folder, or the archive itself,
// is refused before any entry is written, and the run still ends with "Done.". The temporary
// has a name of its own each time: what stands at a guessable one, the former fixed name, is
// left alone.
TEST(CommandLine, ARebuildReplacesWhatStandsAtItsNameAndNeverOpensAGuessedOne) {
    const Target& target = Target::Current();
    const Bytes rebuilt = BuildForge(PlacedFixture(Replacement));
    const Lines imported = Join({{"Importing 0-a", "Importing 1-b", "Importing 2-c"}, ImportDone(1, 3)});
    for (const auto& c : PlacedCases(target)) {
        SCOPED_TRACE(c.what);
        {
            const PlacedSession s(c.placed, "a.forge.NEW");
            const auto result = s.RunAndCheck("-i");
            const auto name = s.Path("a.forge.NEW");
            const bool refused = c.placed == Placed::HardLinkToSource || c.placed == Placed::Folder;
            EXPECT_EQ(result.status, refused ? 1 : 0);
            if (c.placed == Placed::HardLinkToSource) {
                EXPECT_EQ(result.lines, Join({Banner, ImportingFrom, {OutputIsArchive(target, name)}, Done}));
                EXPECT_EQ(ReadFileBytes(name), PlacedArchive);
            } else if (c.placed == Placed::Folder) {
                EXPECT_EQ(result.lines, Join({Banner, ImportingFrom, {FolderInTheWay(target, name)}, Done}));
                EXPECT_TRUE(fs::is_empty(name));
            } else {
                EXPECT_EQ(result.lines, Join({Banner, ImportingFrom, imported}));
                EXPECT_TRUE(IsRegularFile(name));
                EXPECT_EQ(ReadFileBytes(name), rebuilt);
            }
            EXPECT_EQ(s.Names(), (Lines{"a.forge", "a.forge.NEW", "out", "outside"}));
        }
        {
            const PlacedSession s(c.placed, "a.forge.NEW.partial");
            const auto result = s.RunAndCheck("-i");
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.lines, Join({Banner, ImportingFrom, imported}));
            EXPECT_EQ(ReadFileBytes(s.Path("a.forge.NEW")), rebuilt);
            EXPECT_EQ(s.Names(), (Lines{"a.forge", "a.forge.NEW", "a.forge.NEW.partial", "out", "outside"}));
        }
    }
}

// An interrupted rebuild removes its temporary and keeps an earlier rebuilt archive, and ends as
// an interrupted program of its OS ends. Wine passes SIGINT on as Ctrl+C. While nobody reads
// its console, the rebuild cannot end: its lines are far more than a pipe holds.
TEST(CommandLine, AnInterruptedRebuildLeavesNoTemporary) {
    const Target& target = Target::Current();
    ForgeFixture fixture;
    fixture.version = 27;
    for (int i = 0; i < 20000; ++i) fixture.entries.push_back({NameBytes("e"), CountingBytes(16, uint8_t(i))});
    const Bytes archive = BuildForge(fixture);
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    std::vector<int> signals = {SIGINT};
    if (!target.IsWindows()) signals.insert(signals.end(), {SIGTERM, SIGHUP});
    for (int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        const Session session;
        const auto names = [&] { return session.Names(); };
        session.Put("a.forge", archive);
        session.Put("a.forge.NEW", earlier);
        const auto run = target.Start({"-i", "a.forge", "out"}, session.folder.Path());
        // Windows writes the rebuilt archive under a temporary name beside the archive; Linux as a
        // file without a name.
        const auto writing = [&] { return target.IsWindows() ? names().size() == 4 : run->WritesAnUnnamedFile(); };
        const auto started = std::chrono::steady_clock::now();
        while (!writing() && std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(writing()) << "the rebuilt archive was not being written";
        run->Signal(signal);
        const auto result = run->Finish();
        EXPECT_FALSE(result.timedOut);
        EXPECT_TRUE(target.EndedByInterrupt(result, signal))
            << "status " << result.status << ", signal " << result.signal;
        // Windows removes a file marked for deletion as the process ends; Wine's server does so
        // only once it notices the end, which can come a moment after.
        const Lines expected = {"a.forge", "a.forge.NEW", "out"};
        const auto ended = std::chrono::steady_clock::now();
        while (names() != expected && std::chrono::steady_clock::now() - ended < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(names(), expected);
        EXPECT_EQ(ReadFileBytes(session.folder.Path() / "a.forge.NEW"), earlier);
    }
}

// Once the rebuilt archive has its name, the run is done: an interrupt then waits for "Done."
// and the run ends as a success, never as interrupted with the new archive in place. The
// interrupt is sent the moment the rebuilt archive appears, in a few rounds, to meet that moment.
TEST(CommandLine, AnInterruptOnceTheRebuiltArchiveIsInPlaceEndsTheRunAsDone) {
    const Target& target = Target::Current();
    ForgeFixture fixture;
    fixture.version = 27;
    for (int i = 0; i < 2000; ++i) fixture.entries.push_back({NameBytes("e"), CountingBytes(16, uint8_t(i))});
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Session session;
        session.Put("a.forge", BuildForge(fixture));
        const auto run = target.Start({"-i", "a.forge", "out"}, session.folder.Path());
        const auto started = std::chrono::steady_clock::now();
        while (!fs::exists(session.Path("a.forge.NEW")) && run->IsRunning() &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
        }
        run->Signal(SIGINT);
        const auto result = run->Finish();
        EXPECT_EQ(result.status, 0) << "signal " << result.signal;
        EXPECT_EQ(Ending(result.lines), (Lines{"Done.", ""}));
        EXPECT_TRUE(fs::exists(session.Path("a.forge.NEW")));
    }
}

// Windows drops the trailing blanks and dots of a path's last name: the folder, every file in it
// and the rebuilt archive are named from one form of each path. A device name is no folder.
TEST(CommandLine, WindowsPathsTakeTheFormWindowsGivesThem) {
    const Target& target = Target::Current();
    if (!target.IsWindows()) GTEST_SKIP() << "Windows' own rules for names";
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {{NameBytes("a"), Bytes{1, 2, 3}}};
    const Session session;
    session.Put("a.forge", BuildForge(fixture));
    const auto exported = session.Run({"-e", "a.forge", "mods "});
    EXPECT_EQ(exported.status, 0);
    EXPECT_EQ(session.Names("mods"), Lines{"0-a.data"});
    const auto imported = session.Run({"-i", "a.forge ", "mods. "});
    EXPECT_EQ(imported.status, 0);
    EXPECT_EQ(session.Names(), (Lines{"a.forge", "a.forge.NEW", "mods"}));
    for (const std::string device : {"CON", "nul", "aux.txt", "COM1"}) {
        const auto result = session.Run({"-e", "a.forge", device});
        EXPECT_EQ(result.status, 1) << device;
        EXPECT_EQ(result.lines.back(), "ERROR: The folder path \"" + device + "\" holds \"" + device +
                                           "\", a name that Windows keeps for a device: no folder can have it.");
    }
}

struct StopRow {
    const char* name;
    int signal;
};

class ExportStopped : public testing::TestWithParam<StopRow> {};

// An interrupt, or a kill that no handler sees (a mod manager's Cancel, Task Manager's End
// task), in the middle of a large entry leaves no file under an entry's name that holds less than
// the entry: an import of the folder takes only whole files, and rebuilds the archive as it was.
// A kill on Windows may leave the entry's temporary, which no import takes.
TEST_P(ExportStopped, InsideALargeEntryLeavesOnlyWholeFiles) {
    const Target& target = Target::Current();
    ForgeFixture fixture;
    fixture.version = 27;
    fixture.entries = {
        {NameBytes("a"), Bytes{1, 2, 3}}, {NameBytes("b"), CountingBytes(64u << 20, 3)}, {NameBytes("c"), Bytes{5}}};
    const Bytes archive = BuildForge(fixture);
    const Session session;
    session.Put("a.forge", archive);
    const auto run = target.Start({"-e", "a.forge", "out"}, session.folder.Path());
    const auto temporaryInOut = [&] {
        const auto names = fs::exists(session.Path("out")) ? session.Names("out") : Lines{};
        return std::any_of(names.begin(), names.end(),
                           [](const std::string& name) { return name.ends_with(".partial"); });
    };
    const auto writing = [&] { return target.IsWindows() ? temporaryInOut() : run->WritesAnUnnamedFile(); };
    const auto started = std::chrono::steady_clock::now();
    while (!writing() && std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_TRUE(writing()) << "the large entry was not being written";
    run->Signal(GetParam().signal);
    const auto result = run->Finish();
    if (GetParam().signal == SIGKILL) {
        EXPECT_EQ(result.signal, SIGKILL);
    } else {
        EXPECT_TRUE(target.EndedByInterrupt(result, GetParam().signal)) << "status " << result.status;
    }
    for (const auto& name : session.Names("out")) {
        if (target.IsWindows() && GetParam().signal == SIGKILL && name.ends_with(".partial")) continue;
        const auto index = static_cast<std::size_t>(name[0] - '0');
        ASSERT_LT(index, fixture.entries.size()) << name;
        EXPECT_EQ(name, std::to_string(index) + "-" + std::string(1, static_cast<char>('a' + index)) + ".data");
        EXPECT_TRUE(ReadFileBytes(session.Path("out/" + name)) == fixture.entries[index].data)
            << name << " is not whole";
    }
    const auto rebuild = session.Run({"-i", "a.forge", "out"});
    EXPECT_EQ(rebuild.status, 0);
    EXPECT_TRUE(ReadFileBytes(session.Path("a.forge.NEW")) == archive);
}

const StopRow Stops[] = {{"Interrupt", SIGINT}, {"Kill", SIGKILL}};
INSTANTIATE_TEST_SUITE_P(Rows, ExportStopped, testing::ValuesIn(Stops), RowName());

// Given as the archive, an exported file's own name would have the export replace the archive:
// the run refuses it with one line and keeps the archive. On Windows a name that differs only in
// case is the same file.
TEST(CommandLine, AnArchiveAtItsOwnOutputNameIsRefusedAndKept) {
    const Target& target = Target::Current();
    std::vector<std::string> entryNames = {"a"};
    if (target.IsWindows()) entryNames.push_back("A");
    for (const auto& name : entryNames) {
        ForgeFixture fixture;
        fixture.version = 27;
        fixture.entries = {{NameBytes(name), Bytes{1, 2, 3}}, {NameBytes("b"), Bytes{4}}};
        const Bytes archive = BuildForge(fixture);
        Session session;
        fs::create_directory(session.Path("out"));
        session.Put("out/0-a.data", archive);
        const auto result = session.Run({"-e", target.IsWindows() ? "out\\0-a.data" : "out/0-a.data", "out"});
        const std::string exported = "0-" + name + ".data";
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.lines, Join({Banner,
                                      {"Exporting files from 0-a.data to out...", "", "", "Exporting " + exported,
                                       OutputIsArchive(target, session.Path("out/" + exported))}}))
            << name;
        EXPECT_EQ(ReadFileBytes(session.Path("out/0-a.data")), archive) << name;
        EXPECT_EQ(session.Names("out"), Lines{"0-a.data"}) << name;
    }
}

TEST(CommandLine, RebuiltArchiveThatCannotBeCreatedStillEndsWithDone) {
    Session session;
    session.Put("a.forge", ReadFileBytes(fs::path(KESTRIN_SAMPLES) / "v27.forge"));
    fs::create_directory(session.folder.Path() / "a.forge.NEW");
    const auto result = session.Run({"-i", "a.forge", "out"});
    const Target& target = Target::Current();
    const auto full = session.Shown("a.forge.NEW");
    EXPECT_EQ(result.status, 1) << "the rebuilt archive is missing";
    EXPECT_EQ(result.lines,
              Join({Banner,
                    {"Importing files from a.forge to out...", "",
                     "ERROR: Cannot create file \"" + full + "\". " + target.FailureText(OsFailure::FolderAsFile),
                     "Done.", ""}}));
    EXPECT_TRUE(fs::is_directory(session.folder.Path() / "out")) << "the folder is prepared before the import";
}

struct FolderCase {
    std::string argument;
    std::string shownAs;
    std::string created;  // where the files land, in the working folder; empty when the run fails
    std::string error;    // the message that ends the run instead
};

// The forms of an output folder and where each leads on the target's OS. Windows reads "\" and
// "/" as separators, a drive letter in "X:folder" and "Q:\out", and refuses characters that Linux
// takes in a name; it shows the name after the last "\" or ":". On Linux "/" is the only
// separator: "\" and ":" are characters of a name like any other, and the name shown is the last
// component.
std::vector<FolderCase> OutputFolderCases(const Target& target, const fs::path& workingFolder) {
    const std::string absolute = target.Shown(workingFolder / "abs" / "out");
    std::vector<FolderCase> cases = {
        {"out", "out", "out", ""},
        {absolute, "out", "abs/out", ""},
        {"a<b", "a<b", target.IsWindows() ? "" : "a<b",
         "The folder path \"" + target.Shown(workingFolder / "a<b") +
             "\" holds \"<\", which Windows does not allow in a path."},
    };
    if (target.IsWindows()) {
        cases.insert(cases.end(), {
                                      {"deep/er/out", "deep/er/out", "deep/er/out", ""},
                                      {"deep\\out\\", "", "deep/out", ""},
                                      {"X:folder", "folder", "",
                                       "The folder path \"X:\\folder\" names the drive X:\\, which does not exist."},
                                      {"Q:\\out", "out", "",
                                       "The folder path \"Q:\\out\" names the drive Q:\\, which does not exist."},
                                  });
    } else {
        cases.insert(cases.end(),
                     {
                         {"deep/er/out", "out", "deep/er/out", ""},
                         {"deep/er/", "", "deep/er", ""},
                         {"deep\\out\\", "deep\\out\\", "deep\\out\\", ""},
                         {"out\\..\\..\\elsewhere", "out\\..\\..\\elsewhere", "out\\..\\..\\elsewhere", ""},
                         {"X:folder", "X:folder", "X:folder", ""},
                         {"Q:\\out", "Q:\\out", "Q:\\out", ""},
                     });
    }
    return cases;
}

TEST(CommandLine, OutputFolderForms) {
    Session session;
    session.Put("a.forge", ReadFileBytes(fs::path(KESTRIN_SAMPLES) / "v29.forge"));
    const auto& here = session.folder.Path();
    for (const auto& c : OutputFolderCases(Target::Current(), here)) {
        const auto result = session.Run({"-e", "a.forge", c.argument});
        const std::string announcement = "Exporting files from a.forge to " + c.shownAs + "...";
        EXPECT_EQ(result.status, c.created.empty() ? 1 : 0) << c.argument;
        if (c.created.empty()) {
            EXPECT_EQ(result.lines, Join({Banner, {announcement, "", "", "ERROR: " + c.error}})) << c.argument;
            EXPECT_FALSE(fs::exists(here / c.argument)) << c.argument;
        } else {
            ASSERT_GE(result.lines.size(), 5u) << c.argument;
            EXPECT_EQ(result.lines[4], announcement) << c.argument;
            EXPECT_EQ(Ending(result.lines), Done) << c.argument;
            EXPECT_TRUE(fs::exists(here / c.created / "0-readme.data")) << c.argument;
        }
    }
}

// On Linux an archive's name may hold "\" and ":", as any file's may.
TEST(CommandLine, AnArchiveNamedWithABackslashOpensOnLinux) {
    if (Target::Current().IsWindows()) GTEST_SKIP() << "Windows reads \"\\\" as a separator";
    Session session;
    session.Put("we\\ird:1.forge", ReadFileBytes(fs::path(KESTRIN_SAMPLES) / "v27.forge"));
    const auto result = session.Run({"-e", "we\\ird:1.forge", "out"});
    EXPECT_EQ(result.status, 0);
    ASSERT_GE(result.lines.size(), 5u);
    EXPECT_EQ(result.lines[4], "Exporting files from we\\ird:1.forge to out...");
    EXPECT_EQ(session.Names("out").size(), SampleNames.size());
}

TEST(CommandLine, OutputFolderBeyondTheClassicPathLimitExportsAndImports) {
    Session session;
    const Bytes original = ReadFileBytes(fs::path(KESTRIN_SAMPLES) / "v28.forge");
    session.Put("a.forge", original);
    const std::string level(80, 'd');
    const fs::path deep = session.folder.Path() / "long" / level / level / level / "out";
    const std::string folder = Target::Current().Shown(deep);
    ASSERT_GT(Target::Current().Shown(deep / "1-levels_level1.bin.data").size(), 260u);

    const auto exported = session.Run({"-e", "a.forge", folder});
    EXPECT_EQ(Ending(exported.lines), Done);
    for (const auto& name : SampleNames) EXPECT_TRUE(fs::exists(deep / (name + ".data"))) << name;

    const auto imported = session.Run({"-i", "a.forge", folder});
    EXPECT_EQ(Ending(imported.lines), Done);
    EXPECT_EQ(ReadFileBytes(session.folder.Path() / "a.forge.NEW"), original);
}

TEST(CommandLine, ReadmeIsWrittenBesideTheExecutableWhenMissing) {
    const Target& target = Target::Current();
    TempFolder install;
    const auto program = install.Path() / fs::path(target.Executable()).filename();
    fs::copy_file(target.Executable(), program);
    TempFolder elsewhere;
    ASSERT_EQ(target.Run(program.string(), {"-h", "a", "b"}, elsewhere.Path()).status, 0);
    // The line ends are those of the OS the program runs on.
    const std::string eol = target.IsWindows() ? "\r\n" : "\n";
    const std::string expected = "Kestrin Tool [PC]" + eol + "Kestrin Team" + eol + "https://kestrin.example" + eol +
                                 eol + "Usage: [option] <File.forge> <OutputFolder>" + eol +
                                 "Options: -e = Export Files" + eol + "         -i = Import Files" + eol +
                                 "         -h = This Help" + eol;
    EXPECT_EQ(ReadFileBytes(install.Path() / "Readme.txt"), Bytes(expected.begin(), expected.end()));
    EXPECT_FALSE(fs::exists(elsewhere.Path() / "Readme.txt"));

    WriteFileBytes(install.Path() / "Readme.txt", Bytes{});
    target.Run(program.string(), {"-h"}, elsewhere.Path());
    EXPECT_TRUE(ReadFileBytes(install.Path() / "Readme.txt").empty()) << "an existing file is left alone";
}

// The lines reach a pipe while the run goes on: the first entry's line is read while the process
// still works, before the last entry's output exists.
TEST(CommandLine, EntryLinesArriveWhileTheRunGoesOn) {
    constexpr int EntryCount = 10;
    constexpr std::size_t EntrySize = 16 << 20;
    Session session;
    {
        ForgeFixture fixture;
        fixture.version = 27;
        for (int i = 0; i < EntryCount; ++i)
            fixture.entries.push_back({NameBytes("e"), CountingBytes(EntrySize, static_cast<uint8_t>(i))});
        session.Put("big.forge", BuildForge(fixture));
    }
    struct Case {
        std::string option;
        std::string firstLine;
        std::string lastOutput;
    };
    const Case cases[] = {
        {"-e", "Exporting 0-e.data", "out/9-e.data"},
        {"-i", "Importing 0-e", "big.forge.NEW"},
    };
    for (const auto& c : cases) {
        const auto run = session.Start({c.option, "big.forge", "out"});
        std::string line;
        bool read = false;
        do read = run->ReadLine(line);
        while (read && line != c.firstLine);
        ASSERT_TRUE(read) << c.option;
        EXPECT_FALSE(fs::exists(session.Path(c.lastOutput))) << c.option;
        EXPECT_TRUE(run->IsRunning()) << c.option;
        const auto result = run->Finish();
        EXPECT_EQ(result.status, 0) << c.option;
        EXPECT_EQ(Ending(result.lines), Done) << c.option;
        EXPECT_TRUE(fs::exists(session.Path(c.lastOutput))) << c.option;
        // The import takes the stored data, so that no more than two copies take room at once.
        fs::remove_all(session.Path("out"));
    }
}

}  // namespace
}  // namespace kestrin::test
