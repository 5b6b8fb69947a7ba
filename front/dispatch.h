#pragma once

#include <string>

namespace kestrin::front {

// What the action of a dispatch came to; the entry turns it into the exit status.
enum class Outcome {
    Done,           // the work asked for was done
    Failed,         // a run reported an "ERROR: " line
    ArgumentError,  // the arguments were missing or wrong
};

// Turns the run values into one action: the export run, the import run, the usage text, or an
// argument error followed by the usage text. Every error raised during a run ends it here, as
// one "ERROR: " line.
Outcome DispatchOption();

// Writes `line`, then the usage text.
Outcome ArgumentError(const std::string& line);

}  // namespace kestrin::front
