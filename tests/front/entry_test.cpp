// The entry's decisions at the end, from the platform's answers about the console, given by the
// test: whether to wait for ENTER, and whether to show the outcome in a dialog. The transcripts of
// whole runs are the command-line tests'; the window tests show the pause and the dialog
// themselves, under Wine in a console of the program's own and without one.

#include <gtest/gtest.h>

#include "front/entry.h"
#include "platform/console.h"

namespace kestrin::test {
namespace {

using front::Ending;
using platform::console::Presence;

// Owned alone, answerable, seen.
constexpr Presence Shared{false, true, true};        // cmd, PowerShell, a script, a Linux terminal
constexpr Presence OwnVisible{true, true, true};     // started from Explorer or a shortcut
constexpr Presence OwnHidden{true, false, false};    // a parent's CREATE_NO_WINDOW
constexpr Presence ShownNotAsked{false, false, true};  // the console shows the lines, input comes from a file
constexpr Presence NoOneSees{false, false, false};   // output to a pipe or file, or no console at all

TEST(Entry, EndsWithAPromptOrADialogOnlyWhereSomeoneReadsIt) {
    struct Case {
        Ending ending;
        Presence console;
        bool pauses;
        bool showsOutcome;
    };
    const Case cases[] = {
        {Ending::CommandLine, Shared, false, false},
        {Ending::CommandLine, OwnVisible, true, false},
        {Ending::CommandLine, OwnHidden, false, false},
        {Ending::CommandLine, NoOneSees, false, false},
        {Ending::WindowRun, Shared, true, false},
        {Ending::WindowRun, OwnVisible, true, false},
        {Ending::WindowRun, ShownNotAsked, false, false},
        {Ending::WindowRun, OwnHidden, false, true},
        {Ending::WindowRun, NoOneSees, false, true},
        {Ending::WindowClosed, Shared, false, false},
        {Ending::WindowClosed, OwnVisible, false, false},
        {Ending::WindowClosed, NoOneSees, false, false},
        {Ending::WindowMissing, OwnVisible, true, false},
        {Ending::WindowMissing, Shared, false, false},
        {Ending::WindowMissing, OwnHidden, false, false},
        {Ending::WindowMissing, NoOneSees, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ending " << static_cast<int>(c.ending) << ", owned alone "
                                        << c.console.ownedAlone << ", answerable " << c.console.answerable
                                        << ", seen " << c.console.seen);
        EXPECT_EQ(front::PausesAtExit(c.ending, c.console), c.pauses);
        EXPECT_EQ(front::ShowsOutcome(c.ending, c.console), c.showsOutcome);
    }
}

}  // namespace
}  // namespace kestrin::test
