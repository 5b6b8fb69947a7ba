// The entry in this process, with the platform's answers about the console given by the test:
// the decision to wait for ENTER at the end, and the exit status on every path.

#include <gtest/gtest.h>

#include "front/entry.h"
#include "platform/console.h"
#include "tests/support/transcript.h"

namespace kestrin::test {
namespace {

using front::Ending;
using platform::console::Presence;

constexpr Presence Shared{false, true};           // cmd, PowerShell, a script, a Linux terminal
constexpr Presence OwnVisible{true, true};        // started from Explorer or a shortcut
constexpr Presence OwnHidden{true, false};        // a parent's CREATE_NO_WINDOW, or redirected output
constexpr Presence NoOneAnswers{false, false};    // a pipe, a file, no console at all

TEST(Entry, PausesOnlyWhereSomeoneCanSeeAndAnswerThePrompt) {
    struct Case {
        Ending ending;
        Presence console;
        bool pauses;
    };
    const Case cases[] = {
        {Ending::CommandLine, Shared, false},
        {Ending::CommandLine, OwnVisible, true},
        {Ending::CommandLine, OwnHidden, false},
        {Ending::CommandLine, NoOneAnswers, false},
        {Ending::WindowRun, Shared, true},
        {Ending::WindowRun, OwnVisible, true},
        {Ending::WindowRun, OwnHidden, false},
        {Ending::WindowRun, NoOneAnswers, false},
        {Ending::WindowClosed, Shared, false},
        {Ending::WindowClosed, OwnVisible, false},
        {Ending::WindowMissing, OwnVisible, true},
        {Ending::WindowMissing, Shared, false},
        {Ending::WindowMissing, OwnHidden, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(front::PausesAtExit(c.ending, c.console), c.pauses)
            << static_cast<int>(c.ending) << " owned alone " << c.console.ownedAlone << ", answerable "
            << c.console.answerable;
}

TEST(Entry, ACommandLinePausesOnEveryPathWhenItsOwnVisibleConsoleWouldCloseUnread) {
    struct Case {
        std::vector<std::string> arguments;
        Lines lines;
        int status;
    };
    const Case cases[] = {
        {{"-h", "a", "b"}, Join({Banner, Usage}), 0},
        {{"-h"}, Join({Banner, {"Error: Missing command-line argument!"}, Usage}), 2},
        {{"-e", "missing.forge", "out"},
         Join({Banner, {"Exporting files from missing.forge to out...", "", "ERROR: File not found. Aborting..."}}), 1},
    };
    for (const Presence& console : {Shared, OwnVisible, OwnHidden}) {
        const bool pauses = console.ownedAlone && console.answerable;
        for (const auto& c : cases) {
            Lines lines;
            int status = -1;
            {
                platform::console::Capture capture(lines);
                status = front::RunProgram(c.arguments, console);
            }
            const auto trace = ::testing::PrintToString(c.arguments) + (pauses ? " pausing" : " not pausing");
            EXPECT_EQ(status, c.status) << trace;
            EXPECT_EQ(lines, pauses ? Join({c.lines, PressEnter}) : c.lines) << trace;
        }
    }
}

}  // namespace
}  // namespace kestrin::test
