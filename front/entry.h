#pragma once

#include <string>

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

}  // namespace kestrin::front
