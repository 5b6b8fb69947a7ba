// The entry in this process, with the platform's answer whether the console is the program's
// own given by the test: the pause at the end and the exit status on every path.

#include <gtest/gtest.h>

#include "front/entry.h"
#include "platform/console.h"
#include "tests/support/transcript.h"

namespace kestrin::test {
namespace {

TEST(Entry, PausesOnEveryPathWhenTheConsoleIsItsOwnAndNeverWhenShared) {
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
    for (const bool ownedAlone : {false, true}) {
        for (const auto& c : cases) {
            Lines lines;
            int status = -1;
            {
                platform::console::Capture capture(lines);
                status = front::RunProgram(c.arguments, ownedAlone);
            }
            const auto trace = ::testing::PrintToString(c.arguments) + (ownedAlone ? " alone" : " shared");
            EXPECT_EQ(status, c.status) << trace;
            EXPECT_EQ(lines, ownedAlone ? Join({c.lines, PressEnter}) : c.lines) << trace;
        }
    }
}

}  // namespace
}  // namespace kestrin::test
