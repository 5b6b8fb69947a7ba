#pragma once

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

}  // namespace kestrin::test
