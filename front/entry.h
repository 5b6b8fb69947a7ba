#pragma once

#include <string>
#include <vector>

#include "front/dispatch.h"

namespace kestrin::front {

// The run values, filled from the command line or by the option window, read by the dispatcher
// and the runs. An empty text is a value that was not given.
struct RunValues {
    std::string Option;
    std::string ForgeFile;
    std::string OutputFolder;
    bool PauseAtExit = false;
};

RunValues& Run();

// The four banner lines; empties the run values and writes Readme.txt beside the executable
// when it is missing.
void PrintBanner();

void PrintUsage();

// 0 when the work asked for was done, 1 after an "ERROR: " line, 2 after an argument error.
int ExitStatus(Outcome outcome);

// The whole program: the banner, one dispatch from the command line or the option window, the
// pause and the exit status. The program waits for ENTER after a run from the window, and on
// every path when its console is its own (`consoleIsOwnedAlone`), which would close unread.
int RunProgram(const std::vector<std::string>& arguments, bool consoleIsOwnedAlone);

}  // namespace kestrin::front
