/*
 * Starts a child program with pipes or pseudo-terminals on its standard input and output, and
 * collects what it writes until it ends. The constructor wires the descriptors and forks; in the
 * child, RunChild resets signals, may drop to nobody, redirects and execs, while the parent writes
 * the whole input at once and keeps only the output's read end. ReadLine, ReadUntil and Finish
 * share read_ (not yet returned as lines) and received_ (everything), so text read by one stays
 * visible to the others. Reaped alone waits for the child and caches its status, which tells the
 * destructor not to kill it.
 */
#include "tests/support/process.h"

#include <filesystem>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace kestrin::test {

namespace {

// Splits on '\n' and drops one trailing CR per line, so terminal output "a\r\nb\r\n" gives "a" and
// "b"; a final line break adds no empty line, and a text without one keeps its last partial line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The child starts as from a fresh shell: the test runner's signal dispositions and mask are
// not passed on.
void DefaultSignals() {
    // Ignored dispositions and the mask survive exec, so a runner ignoring SIGPIPE would otherwise
    // pass that on; SIGXFSZ at its default ends the child once it passes fileSizeLimit.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) std::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The user nobody, who owns nothing the test made.
constexpr uid_t Nobody = 65534;

// Groups are cleared and setgid comes before setuid, because after setuid the process may no
// longer change them; any failure exits with 127 instead of going on.
void DropPrivileges() {
    if (::geteuid() != 0) return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) std::_Exit(127);
}

// Runs only in the forked child and never returns; each failure leaves through _Exit(127), which
// skips the parent's atexit handlers and unflushed stream buffers.
[[noreturn]] void RunChild(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& workingFolder, int input, int output,
                           const ProcessOptions& options) {
    DefaultSignals();
    if (options.unprivileged) DropPrivileges();
    // The pipe ends are still closed below, so with this option descriptors 0 and 1 stay closed
    // when the program starts.
    if (options.standardDescriptorsClosed) {
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
    } else {
        ::dup2(input, STDIN_FILENO);
        ::dup2(output, STDOUT_FILENO);
    }
    ::close(input);
    ::close(output);
    if (::chdir(workingFolder.c_str()) != 0) std::_Exit(127);
    if (options.fileSizeLimit) {
        // Soft and hard limit are the same, so the program cannot raise the limit again.
        const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit), static_cast<rlim_t>(*options.fileSizeLimit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(127);
    }
    // argv[0] is the program path; the casts only satisfy execv's char* parameter, and the
    // trailing null pointer ends the list as execv requires.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // Reached only when execv failed.
    std::_Exit(127);
}

// The two sides of a new pseudo-terminal of `columns` columns (0: no size): the master, kept by
// the parent, and the child's side.
std::pair<int, int> OpenTerminal(unsigned short columns = 0) {
    // O_NOCTTY keeps the terminal from becoming a controlling terminal when opened; O_CLOEXEC
    // keeps both sides out of the exec'd program except through the dup2 copies.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) throw std::runtime_error("posix_openpt");
    const int child = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (child < 0) throw std::runtime_error("ptsname");
    // Always 24 rows; the size is set only for a nonzero column count, so 0 leaves the terminal
    // without a size.
    const winsize size{24, columns, 0, 0};
    if (columns > 0 && ::ioctl(master, TIOCSWINSZ, &size) != 0) throw std::runtime_error("TIOCSWINSZ");
    return {master, child};
}

}  // namespace

RunningProcess::RunningProcess(const std::string& program, const std::vector<std::string>& arguments,
                               const std::filesystem::path& workingFolder, const ProcessOptions& options) {
    int toChild[2];
    int fromChild[2];
    // Every end is close-on-exec; the dup2 copies on descriptors 0 and 1 do not carry the flag, so
    // after exec the program holds only those.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    // The child reads the terminal's side instead of the pipe; the master stays in terminal_ until
    // destruction so that side keeps its other end.
    if (options.terminalInput) {
        const auto [master, child] = OpenTerminal();
        terminal_ = master;
        ::close(toChild[0]);
        toChild[0] = child;
    }
    // Both pipe ends are dropped: the child writes the terminal's side and the parent reads the
    // master through output_.
    if (options.terminalOutput) {
        const auto [master, child] = OpenTerminal(options.terminalColumns);
        ::close(fromChild[0]);
        ::close(fromChild[1]);
        fromChild[0] = master;
        fromChild[1] = child;
    }
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork");
    if (child_ == 0) RunChild(program, arguments, workingFolder, toChild[0], fromChild[1], options);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    // The input is a line or two: it fits the pipe, so writing it first cannot block.
    if (!options.input.empty() && ::write(toChild[1], options.input.data(), options.input.size()) < 0)
        throw std::runtime_error("write");
    ::close(toChild[1]);
    // The parent's copy of the writing end was closed above, so reads see end of output once the
    // child side closes.
    output_ = fromChild[0];
}

// Descriptors close first; only a child Reaped has not collected is killed and then waited for,
// leaving no zombie.
RunningProcess::~RunningProcess() {
    if (output_ >= 0) ::close(output_);
    if (terminal_ >= 0) ::close(terminal_);
    if (child_ > 0 && !status_) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
}

void RunningProcess::Signal(int signal) const { ::kill(child_, signal); }

// Serves a buffered complete line before reading more; each chunk goes to both read_ and
// received_, so ReadUntil and Finish also see it. A partial line left at the end stays in read_
// for Finish.
bool RunningProcess::ReadLine(std::string& line) {
    for (;;) {
        const auto end = read_.find('\n');
        if (end != std::string::npos) {
            line = read_.substr(0, end);
            read_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        char buffer[4096];
        const ssize_t got = output_ < 0 ? 0 : ::read(output_, buffer, sizeof buffer);
        if (got <= 0) return false;
        read_.append(buffer, static_cast<std::size_t>(got));
        received_.append(buffer, static_cast<std::size_t>(got));
    }
}

// Searches received_, everything read so far, so text that came earlier counts as found; new data
// also goes to read_ for ReadLine.
bool RunningProcess::ReadUntil(const std::string& text) {
    while (received_.find(text) == std::string::npos) {
        char buffer[4096];
        const ssize_t got = output_ < 0 ? 0 : ::read(output_, buffer, sizeof buffer);
        if (got <= 0) return false;
        read_.append(buffer, static_cast<std::size_t>(got));
        received_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

void RunningProcess::CloseOutput() {
    if (output_ >= 0) ::close(output_);
    // Later reads then behave as end of output, and a second close cannot hit a reused descriptor
    // number.
    output_ = -1;
}

// Reads until end of output or the deadline, killing the child at the deadline, then polls Reaped
// every 10 ms; past the deadline SIGKILL is sent on each round until the child is reaped.
ProcessResult RunningProcess::Finish(std::chrono::seconds timeout) {
    ProcessResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output_ >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{output_, POLLIN, 0};
        // A return of 0 means no data before the deadline; with 120 s and a child silent after 5
        // s, poll waits the remaining 115 s.
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0) {
            result.timedOut = true;
            ::kill(child_, SIGKILL);
            break;
        }
        char buffer[65536];
        // A pseudo-terminal's master side reads EIO once the child's side is closed.
        const ssize_t got = ::read(output_, buffer, sizeof buffer);
        // Covers end of file on a pipe and EIO on a terminal master.
        if (got <= 0) break;
        read_.append(buffer, static_cast<std::size_t>(got));
        received_.append(buffer, static_cast<std::size_t>(got));
    }
    CloseOutput();
    // Without output to wait on (closed descriptors), the end is polled for.
    while (!Reaped()) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            ::kill(child_, SIGKILL);
        }
        ::usleep(10000);
    }
    // wait4 without WUNTRACED reports only an exit or a death by signal, so exactly one of the two
    // fields carries the outcome.
    result.status = WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
    result.signal = WIFSIGNALED(*status_) ? WTERMSIG(*status_) : 0;
    result.peakMemoryKiB = peakMemoryKiB_;
    result.lines = SplitLines(read_);
    result.output = received_;
    return result;
}

bool RunningProcess::IsRunning() { return !Reaped(); }

// Lists /proc/<pid>/fd and looks for a link target that Linux marks " (deleted)"; a listing that
// cannot be opened gives false.
bool RunningProcess::WritesAnUnnamedFile() const {
    std::error_code error;
    for (const auto& descriptor :
         std::filesystem::directory_iterator("/proc/" + std::to_string(child_) + "/fd", error)) {
        const auto target = std::filesystem::read_symlink(descriptor.path(), error);
        if (!error && target.string().ends_with(" (deleted)")) return true;
    }
    return false;
}

bool RunningProcess::Reaped() {
    if (status_) return true;
    int status = 0;
    rusage usage{};
    // With WNOHANG, 0 means still running and -1 an error, both false; the status is cached since
    // the pid cannot be waited for twice.
    if (::wait4(child_, &status, WNOHANG, &usage) != child_) return false;
    status_ = status;
    peakMemoryKiB_ = usage.ru_maxrss;
    return true;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingFolder, const ProcessOptions& options) {
    RunningProcess process(program, arguments, workingFolder, options);
    return process.Finish();
}

}  // namespace kestrin::test
