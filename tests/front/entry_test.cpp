// The entry's decisions: what the arguments start, from the files in a working folder of the
// test's own, and at the end, from the platform's answers about the console, given by the test,
// whether to wait for ENTER and whether to show the outcome in a dialog. The transcripts of whole
// runs are the command-line tests'; the window tests show the window with a dropped archive, the
// pause and the dialog themselves, under Wine in a console of the program's own and without one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/temp_folder.h"
#include "front/entry.h"
#include "platform/console.h"
#include "tests/support/row_name.h"

namespace kestrin::test {
namespace {

namespace fs = std::filesystem;
using front::Ending;
using front::Start;
using platform::console::Presence;
using test::PrintTo;

// The process works in `folder` while this lives, so that relative names are looked up there.
class WorkingIn {
public:
    explicit WorkingIn(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    WorkingIn(const WorkingIn&) = delete;
    WorkingIn& operator=(const WorkingIn&) = delete;
    ~WorkingIn() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

struct StartRow {
    const char* name;
    std::vector<std::string> arguments;
    Start start;
};

class StartOfArguments : public testing::TestWithParam<StartRow> {};

// In a folder holding the files a.forge, b.forge, c.forge, notes.txt, and -e, -h, -l and --help,
// named as options are, beside the folder games.
TEST_P(StartOfArguments, IsADropOnlyWhenEveryArgumentNamesAFileAndNoneIsAnOption) {
    const TempFolder folder;
    for (const char* file : {"a.forge", "b.forge", "c.forge", "notes.txt", "-e", "-h", "-l", "--help"})
        WriteFileBytes(folder.Path() / file, {1});
    fs::create_directory(folder.Path() / "games");
    const WorkingIn working(folder.Path());
    EXPECT_EQ(front::StartOf(GetParam().arguments), GetParam().start);
}

const StartRow StartRows[] = {
    {"NoArgument", {}, Start::Window},
    {"OneArchive", {"a.forge"}, Start::DroppedArchive},
    // Any file: the run that the window starts says what is wrong with it.
    {"OneFileOfAnotherKind", {"notes.txt"}, Start::DroppedArchive},
    {"TwoArchives", {"a.forge", "b.forge"}, Start::SeveralDropped},
    {"FourFiles", {"a.forge", "b.forge", "c.forge", "notes.txt"}, Start::SeveralDropped},
    {"TheSameFileTwice", {"a.forge", "a.forge"}, Start::SeveralDropped},
    {"OneMissingFile", {"missing.forge"}, Start::CommandLine},
    {"OneFolder", {"games"}, Start::CommandLine},
    {"OneEmptyArgument", {""}, Start::CommandLine},
    {"AFileAndAMissingOne", {"a.forge", "missing.forge"}, Start::CommandLine},
    {"AFileAndAFolder", {"a.forge", "games"}, Start::CommandLine},
    {"AnOptionNamedLikeAFile", {"-h"}, Start::CommandLine},
    {"LongHelpNamedLikeAFile", {"--help"}, Start::CommandLine},
    {"WindowsHelp", {"/?"}, Start::CommandLine},
    {"AnOptionWhoseArgumentsAreFiles", {"-h", "a.forge", "b.forge"}, Start::CommandLine},
    {"AListingOfAFile", {"-l", "a.forge"}, Start::CommandLine},
    {"AnExportWhoseFolderIsAFile", {"-e", "a.forge", "notes.txt"}, Start::CommandLine},
    {"AnExportWithoutItsFolder", {"-e", "a.forge"}, Start::CommandLine},
};
INSTANTIATE_TEST_SUITE_P(Rows, StartOfArguments, testing::ValuesIn(StartRows), RowName());

// Owned alone, answerable, seen.
constexpr Presence Shared{false, true, true};          // cmd, PowerShell, a script, a Linux terminal
constexpr Presence OwnVisible{true, true, true};       // started from Explorer or a shortcut
constexpr Presence OwnHidden{true, false, false};      // a parent's CREATE_NO_WINDOW
constexpr Presence ShownNotAsked{false, false, true};  // the console shows the lines, input comes from a file
constexpr Presence NoOneSees{false, false, false};     // output to a pipe or file, or no console at all

TEST(Entry, EndsWithAPromptOrADialogOnlyWhereSomeoneReadsIt) {
    struct Case {
        Ending ending;
        Presence console;
        bool pauses;
        bool showsOutcome;
    };
    const Case cases[] = {
        {Ending::CommandLine, Shared, false, false},      {Ending::CommandLine, OwnVisible, true, false},
        {Ending::CommandLine, OwnHidden, false, false},   {Ending::CommandLine, NoOneSees, false, false},
        {Ending::WindowRun, Shared, true, false},         {Ending::WindowRun, OwnVisible, true, false},
        {Ending::WindowRun, ShownNotAsked, false, false}, {Ending::WindowRun, OwnHidden, false, true},
        {Ending::WindowRun, NoOneSees, false, true},      {Ending::WindowClosed, Shared, false, false},
        {Ending::WindowClosed, OwnVisible, false, false}, {Ending::WindowClosed, NoOneSees, false, false},
        {Ending::WindowMissing, OwnVisible, true, false}, {Ending::WindowMissing, Shared, false, false},
        {Ending::WindowMissing, OwnHidden, false, false}, {Ending::WindowMissing, NoOneSees, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ending " << static_cast<int>(c.ending) << ", owned alone "
                                        << c.console.ownedAlone << ", answerable " << c.console.answerable << ", seen "
                                        << c.console.seen);
        EXPECT_EQ(front::PausesAtExit(c.ending, c.console), c.pauses);
        EXPECT_EQ(front::ShowsOutcome(c.ending, c.console), c.showsOutcome);
    }
}

}  // namespace
}  // namespace kestrin::test
