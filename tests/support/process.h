#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kestrin::test {

struct ProcessResult {
    int status = -1;  // exit status, -1 when the process did not exit normally
    std::vector<std::string> lines;  // standard output, line by line
    int64_t peakMemoryKiB = 0;  // the most memory the process held resident at once, as the OS counts it
};

// Runs `program` with `arguments` in `workingFolder`, standard input `input`, and collects
// its standard output. With `fileSizeLimit` the child can write no file beyond that many bytes:
// a write past it fails with an error (the limit's signal is ignored) instead of ending it.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingFolder, const std::string& input = "",
                         std::optional<uint64_t> fileSizeLimit = std::nullopt);

// A process started with an empty standard input, whose standard output is read line by line
// while it runs.
class RunningProcess {
public:
    RunningProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingFolder);
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
    ~RunningProcess();

    // The next line of its standard output, as soon as it arrives; empty at the output's end.
    std::optional<std::string> ReadLine();
    // Whether the process has not ended yet, asked without waiting.
    bool IsRunning();
    // The rest of its output, after the lines read so far, and its exit status once it ended.
    ProcessResult Finish();

private:
    pid_t child_ = -1;
    int output_ = -1;
    std::string pending_;  // read but not yet returned as a line
    std::optional<int> status_;
};

}  // namespace kestrin::test
