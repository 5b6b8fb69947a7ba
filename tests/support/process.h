#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::test {

struct ProcessResult {
    int status = -1;  // exit status, -1 when the process did not exit normally
    std::vector<std::string> lines;  // standard output, line by line
};

// Runs `program` with `arguments` in `workingFolder`, standard input `input`, and collects
// its standard output.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingFolder, const std::string& input = "");

}  // namespace kestrin::test
