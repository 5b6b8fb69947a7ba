#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <limits.h>

#include <cerrno>
#include <cstdio>

#include "platform/os_console.h"
#include "platform/posix/descriptor.h"

namespace kestrin::platform::os {

namespace {

// How long an interrupt handler waits for standard output to take more.
constexpr int InterruptWaitMilliseconds = 100;

bool IsTerminal(int descriptor) { return ::isatty(descriptor) == 1; }

}  // namespace

const std::string_view LineBreak = "\n";

const bool SlashQuestionMarkAsksForUsage = false;

std::size_t WriteStandardOutput(std::string_view text) { return posix::WriteAll(STDOUT_FILENO, text); }

// Only async-signal-safe calls: poll and write.
void WriteStandardOutputOnInterrupt(std::string_view text) noexcept {
    while (!text.empty()) {
        pollfd ready{STDOUT_FILENO, POLLOUT, 0};
        if (::poll(&ready, 1, InterruptWaitMilliseconds) <= 0 || (ready.revents & POLLOUT) == 0) return;
        const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A signal handler interrupts the writer itself, on its own thread: there is no one to wait for.
OutputTurn::OutputTurn() = default;
OutputTurn::~OutputTurn() = default;
bool TakeOutputTurnOnInterrupt() noexcept { return true; }

// A pipe that reports room takes a piece of up to PIPE_BUF bytes without blocking; a terminal
// or a file takes a line's piece at once as well.
PieceTurn::PieceTurn(std::size_t size) {
    if (size > PIPE_BUF) return;
    pollfd ready{STDOUT_FILENO, POLLOUT, 0};
    while (::poll(&ready, 1, -1) < 0)
        if (errno != EINTR) return;
    held_.emplace();
}

bool StandardOutputIsTerminal() { return IsTerminal(STDOUT_FILENO); }

std::size_t TerminalColumns() {
    winsize size{};
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// A terminal stays open when its program ends: nothing is lost without a pause.
bool ConsoleIsOwnedAlone() { return false; }

bool ConsoleIsAnswerable() { return IsTerminal(STDIN_FILENO) && IsTerminal(STDOUT_FILENO); }

bool ConsoleIsSeen() { return IsTerminal(STDOUT_FILENO); }

// A terminal's window belongs to the desktop, not to the program.
void BringConsoleToFront() {}

void DiscardTypedAhead() {
    if (IsTerminal(STDIN_FILENO)) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void SkipStandardInputLine() {
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
}

}  // namespace kestrin::platform::os
