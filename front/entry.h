#pragma once

#include <string>
#include <vector>

#include "front/dispatch.h"
#include "platform/console.h"

namespace kestrin::front {

// How the program came to its end, for the decision whether to wait for ENTER.
enum class Ending {
    CommandLine,    // a command line ran
    WindowRun,      // a run chosen in the option window
    WindowClosed,   // the option window closed without a choice
    WindowMissing,  // the option window could not be shown
};

// What the arguments start. Files dropped on the program, or opened with it from a file manager,
// arrive as arguments that each name an existing file: arguments that all do, none of them an
// option, are a drop. One dropped archive opens the option window with it chosen; several are an
// argument error, since each would be a run of its own.
enum class Start {
    Window,          // no arguments
    DroppedArchive,  // one dropped file
    SeveralDropped,  // more than one
    CommandLine,     // everything else, even where each argument names a file
};

Start StartOf(const std::vector<std::string>& arguments);

// Whether the program waits for ENTER before it ends. Only where someone can see the prompt and
// answer it: a run from the window always, so that its lines can be read; a command line, or a
// window that never showed, only when the console is the program's own and would close unread.
// A window closed without a choice has nothing to show.
bool PausesAtExit(Ending ending, const platform::console::Presence& console);

// Whether the outcome is shown in a dialog of its own at the end: after a run from the window
// whose lines nobody sees, which would otherwise end without a word.
bool ShowsOutcome(Ending ending, const platform::console::Presence& console);

// The whole program: the banner and Readme.txt, one dispatch from the command line or the option
// window (with a dropped archive chosen in it), the pause or the outcome's dialog, and the exit
// status, `console` telling who can see the end.
int RunProgram(const std::vector<std::string>& arguments, const platform::console::Presence& console);

}  // namespace kestrin::front
