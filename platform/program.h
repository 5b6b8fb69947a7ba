#pragma once

#include <string>
#include <vector>

namespace kestrin {

// The program itself, started by the OS entry point of the platform layer with the
// command-line arguments that follow the program name, in UTF-8. Returns the exit status.
int ProgramMain(const std::vector<std::string>& arguments);

}  // namespace kestrin
