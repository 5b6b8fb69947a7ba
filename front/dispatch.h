#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kestrin::front {

// What the action of a dispatch came to; the entry turns it into the exit status.
enum class Outcome {
    Done,           // the work asked for was done
    Failed,         // a run reported an "ERROR: " line
    ArgumentError,  // the arguments were missing or wrong
};

// What an action came to, with the message of the "ERROR: " line of a failed run, which the
// entry shows again where nobody sees the console. An outcome alone has no such line.
struct Result {
    Result(Outcome reached, std::string message = {}) : outcome(reached), error(std::move(message)) {}

    Outcome outcome;
    std::string error;
};

// 0 when the work asked for was done, 1 after an "ERROR: " line, 2 after an argument error.
int ExitStatus(Outcome outcome);

// What a run is asked to do: an option, an archive and a folder. An empty text is a value that
// was not given.
struct RunValues {
    std::string option;
    std::string archivePath;
    std::string outputFolder;
    // The entries an export takes, each by its index or a pattern of names; all when none are given.
    std::vector<std::string> chosenEntries = {};
};

// The action of a command line: "-h", "--help", "--version" and, on Windows, "/?" each answer alone;
// "-l" takes an archive, the other options an archive and a folder, "-e" then chosen entries. A
// further argument is an argument error.
Result DispatchCommandLine(const std::vector<std::string>& arguments);

// Turns the run values into one action: the export run, the import run, the usage text, or an
// argument error followed by the usage text. Every error raised during a run ends it here, as
// one "ERROR: " line.
Result Dispatch(const RunValues& values);

void PrintUsage();

// Prints `line` and the usage text: the end of a run whose arguments are wrong.
Result ArgumentError(const std::string& line);

// Writes the "ERROR: " line of `message`: the failed result that carries it.
Result Failure(std::string message);

}  // namespace kestrin::front
