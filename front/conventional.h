#pragma once

#include <optional>
#include <string>
#include <vector>

#include "front/dispatch.h"

namespace kestrin::front {

// Answers the arguments that other programs take, when one of them stands alone on the command
// line: "--help" (and "/?" where the OS's programs take it) prints the usage text, "--version"
// the version line. Returns nothing for every other command line, which keeps its own rules.
std::optional<Outcome> RunConventionalOption(const std::vector<std::string>& arguments);

}  // namespace kestrin::front
