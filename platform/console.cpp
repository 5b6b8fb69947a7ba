#include "platform/console.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/os_console.h"

namespace kestrin::platform::console {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view ErrorPrefix = "ERROR: ";

// Large enough that thousands of entry lines cost a handful of writes.
constexpr std::size_t Capacity = 64 * 1024;
// Still reads as live progress.
constexpr Clock::duration LongestWait = std::chrono::milliseconds(100);
// Copies this large may take a good part of LongestWait on a slow disk.
constexpr int64_t LongCopyBytes = 1024 * 1024;
// A pipe takes a write of up to this many bytes whole (POSIX's smallest PIPE_BUF), so that an
// interrupt never meets a piece of which only part was written.
constexpr std::size_t PieceSize = 4096;

// The lines that wait to be written. An interrupt may come at any moment, on this thread (POSIX)
// or another (Windows), and writes what still waits: the bytes have a fixed place, and the two
// positions are each stored whole, the end only once the bytes before it are in place. Constant-
// initialised, so that a handler never meets it half made.
struct WaitingLines {
    std::array<char, Capacity> bytes{};
    std::atomic<std::size_t> end{0};      // bytes queued
    std::atomic<std::size_t> written{0};  // of them, bytes the OS has taken
};
constinit WaitingLines waiting;

struct Settings {
    bool toTerminal = os::StandardOutputIsTerminal();
    Clock::time_point oldestLine;
};

Settings& Output() {
    static Settings settings;
    return settings;
}

// The end of the whole lines from `from` that together fit a piece; a longer line is a piece of
// its own, so that a piece never ends inside a character.
std::size_t PieceEnd(std::string_view text, std::size_t from) {
    if (text.size() - from <= PieceSize) return text.size();
    const auto lineEnd = text.rfind('\n', from + PieceSize - 1);
    if (lineEnd != std::string_view::npos && lineEnd >= from) return lineEnd + 1;
    const auto longLineEnd = text.find('\n', from);
    return longLineEnd == std::string_view::npos ? text.size() : longLineEnd + 1;
}

// Writes `text` piece by piece, counting each piece once the OS has taken it. Nothing is left
// to report a console that refuses output: the rest is dropped.
void WritePieces(std::string_view text, std::atomic<std::size_t>* written) {
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = PieceEnd(text, from);
        const os::PieceTurn turn(end - from);
        const std::size_t taken = os::WriteStandardOutput(text.substr(from, end - from));
        if (taken < end - from) return;
        from = end;
        if (written != nullptr) written->store(from);
    }
}

// Writes the lines that wait, in the caller's turn.
void WriteWaiting() {
    const std::size_t end = waiting.end.load();
    if (end == 0) return;
    WritePieces(std::string_view(waiting.bytes.data(), end), &waiting.written);
    // In this order: between the two, an interrupt finds nothing left to write.
    waiting.end.store(0);
    waiting.written.store(0);
}

}  // namespace

void WriteLine(std::string_view line) {
    // An interrupt that has begun keeps the turn: no line follows the one of the file it removes.
    const os::OutputTurn turn;
    auto& output = Output();
    const std::size_t size = line.size() + os::LineBreak.size();
    if (waiting.end.load() + size > Capacity) WriteWaiting();
    const auto now = Clock::now();
    if (size > Capacity) {
        // Longer than the buffer holds (a very long path): written at once.
        std::string text(line);
        WritePieces(text.append(os::LineBreak), nullptr);
        return;
    }
    const std::size_t end = waiting.end.load();
    if (end == 0) output.oldestLine = now;
    std::memcpy(waiting.bytes.data() + end, line.data(), line.size());
    std::memcpy(waiting.bytes.data() + end + line.size(), os::LineBreak.data(), os::LineBreak.size());
    waiting.end.store(end + size);
    if (output.toTerminal || now - output.oldestLine >= LongestWait) WriteWaiting();
}

std::string ErrorLine(std::string_view message) { return std::string(ErrorPrefix).append(message); }

void WriteError(std::string_view message) { WriteLine(ErrorLine(message)); }

void Flush() {
    const os::OutputTurn turn;
    WriteWaiting();
}

void FlushBeforeCopy(int64_t bytes) {
    if (bytes >= LongCopyBytes) Flush();
}

bool HoldLinesOnInterrupt() noexcept { return os::TakeOutputTurnOnInterrupt(); }

void WriteWaitingLinesOnInterrupt() noexcept {
    const std::size_t written = waiting.written.load();
    const std::size_t end = waiting.end.load();
    if (written < end) os::WriteStandardOutputOnInterrupt(std::string_view(waiting.bytes.data() + written, end - written));
}

Presence AskPresence() { return {os::ConsoleIsOwnedAlone(), os::ConsoleIsAnswerable(), os::ConsoleIsSeen()}; }

void BringToFront() { os::BringConsoleToFront(); }

void WaitForEnter() {
    Flush();
    os::DiscardTypedAhead();
    os::SkipStandardInputLine();
}

}  // namespace kestrin::platform::console
