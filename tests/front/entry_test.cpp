// The entry's decision to wait for ENTER at the end, from the platform's answers about the
// console, given by the test. The transcripts of whole runs are the command-line tests'; the
// Windows window tests show the pause itself, in a console of the program's own under Wine.

#include <gtest/gtest.h>

#include "front/entry.h"
#include "platform/console.h"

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

}  // namespace
}  // namespace kestrin::test
