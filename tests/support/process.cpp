#include "tests/support/process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace kestrin::test {

namespace {

std::string WithoutCarriageReturn(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(WithoutCarriageReturn(text.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

int StatusOf(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

// Ignored signals stay ignored across exec, so the limit shows as EFBIG from the write.
void LimitFileSize(uint64_t bytes) {
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) std::_Exit(127);
}

[[noreturn]] void RunChild(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& workingFolder, int input, int output,
                           std::optional<uint64_t> fileSizeLimit) {
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    if (::chdir(workingFolder.c_str()) != 0) std::_Exit(127);
    if (fileSizeLimit) LimitFileSize(*fileSizeLimit);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    std::_Exit(127);
}

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingFolder, const std::string& input,
                         std::optional<uint64_t> fileSizeLimit) {
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork");
    if (child == 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        RunChild(program, arguments, workingFolder, toChild[0], fromChild[1], fileSizeLimit);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // The input is a line or two: it fits the pipe, so writing it first cannot block.
    if (!input.empty() && ::write(toChild[1], input.data(), input.size()) < 0) throw std::runtime_error("write");
    ::close(toChild[1]);
    std::string output;
    char buffer[65536];
    for (ssize_t got; (got = ::read(fromChild[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(got));
    ::close(fromChild[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return ProcessResult{StatusOf(status), SplitLines(output), usage.ru_maxrss};
}

RunningProcess::RunningProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& workingFolder) {
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe");
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork");
    if (child_ == 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        RunChild(program, arguments, workingFolder, toChild[0], fromChild[1], std::nullopt);
    }
    ::close(toChild[0]);
    ::close(toChild[1]);
    ::close(fromChild[1]);
    output_ = fromChild[0];
}

RunningProcess::~RunningProcess() { Finish(); }

std::optional<std::string> RunningProcess::ReadLine() {
    for (;;) {
        const auto end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return WithoutCarriageReturn(std::move(line));
        }
        char buffer[4096];
        const ssize_t got = output_ < 0 ? 0 : ::read(output_, buffer, sizeof buffer);
        if (got <= 0) {
            if (pending_.empty()) return std::nullopt;
            return WithoutCarriageReturn(std::exchange(pending_, std::string()));
        }
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

bool RunningProcess::IsRunning() {
    if (status_) return false;
    int status = 0;
    if (::waitpid(child_, &status, WNOHANG) != child_) return true;
    status_ = StatusOf(status);
    return false;
}

ProcessResult RunningProcess::Finish() {
    ProcessResult result;
    for (auto line = ReadLine(); line; line = ReadLine()) result.lines.push_back(*line);
    if (output_ >= 0) ::close(output_);
    output_ = -1;
    if (!status_) {
        int status = 0;
        ::waitpid(child_, &status, 0);
        status_ = StatusOf(status);
    }
    result.status = *status_;
    return result;
}

}  // namespace kestrin::test
