#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kestrin::test {

struct ProcessResult {
    int status = -1;                 // exit status, -1 when the process did not exit normally
    std::vector<std::string> lines;  // standard output, line by line
    std::string output;              // standard output, every byte as it came
    int signal = 0;                  // the signal that ended the process, 0 when it exited
    bool timedOut = false;           // it was still running at the deadline, and was killed
    long peakMemoryKiB = 0;          // its largest resident set
};

struct ProcessOptions {
    std::string input = "";  // standard input
    // The child can write no file beyond this many bytes; the limit's signal keeps the default
    // action it has in a fresh process.
    std::optional<uint64_t> fileSizeLimit = std::nullopt;
    // The child starts with standard input and output closed.
    bool standardDescriptorsClosed = false;
    // Standard input is a terminal (a pseudo-terminal that nobody types into), as in a shell
    // whose output is redirected; `input` is not used then.
    bool terminalInput = false;
    // Standard output is a terminal (a pseudo-terminal, with no size unless `terminalColumns`
    // gives one): the output is what the terminal receives, each line break as "\r\n".
    bool terminalOutput = false;
    unsigned short terminalColumns = 0;
    // A test run as root starts the child as the user nobody, for whom permissions apply.
    bool unprivileged = false;
};

// A started program. A process still running when the object goes is killed.
class RunningProcess {
public:
    RunningProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingFolder, const ProcessOptions& options = {});
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
    ~RunningProcess();

    void Signal(int signal) const;
    // Reads standard output up to its next line break, which is not kept (nor a CR before it);
    // false when it ended before one.
    bool ReadLine(std::string& line);
    // Reads standard output until `text` has come, lines or not; false when it ended first.
    // The lines read stay for ReadLine and Finish.
    bool ReadUntil(const std::string& text);
    // Whether the process has not ended yet, asked without waiting.
    bool IsRunning();
    // Whether the process holds open a file that has no name (Linux: one made with O_TMPFILE,
    // or removed), as a file being written does until it is whole.
    bool WritesAnUnnamedFile() const;
    // Stops reading: the child's later writes to standard output find no reader.
    void CloseOutput();
    // Collects the rest of standard output and waits for the end; past the timeout the
    // process is killed and the result says so.
    ProcessResult Finish(std::chrono::seconds timeout = std::chrono::seconds(120));

private:
    // Reaps the process, without waiting, if it has ended: true then, with its status and usage kept.
    bool Reaped();

    pid_t child_ = -1;
    int output_ = -1;
    int terminal_ = -1;          // the pseudo-terminal's master side, while the child may read its input
    std::string read_;           // read, not yet returned as a line
    std::string received_;       // everything read
    std::optional<int> status_;  // as waitpid gave it, once the process is reaped
    long peakMemoryKiB_ = 0;
};

// Runs `program` with `arguments` in `workingFolder` to its end (a hang is killed after two
// minutes) and collects its standard output.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingFolder, const ProcessOptions& options = {});

}  // namespace kestrin::test
