#include "platform/console.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>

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

// The widest status, in columns: wider than any status the front shows, narrower than a row of
// any terminal it makes sense on.
constexpr std::size_t WidestStatus = 160;

// The columns of the status shown, 0 for none, read by an interrupt handler to erase it: while a
// status is rewritten, the wider of the two.
constinit std::atomic<std::size_t> statusWidth{0};

// The bytes that erase a status of `width` columns: back to the start of its row, blanks over it,
// back again. Built in place, so that an interrupt handler and a destructor can write them.
class Erasure {
public:
    explicit Erasure(std::size_t width) noexcept : size_(width + 2) {
        bytes_.fill(' ');
        bytes_[0] = '\r';
        bytes_[width + 1] = '\r';
    }
    std::string_view Text() const noexcept { return {bytes_.data(), size_}; }

private:
    std::array<char, WidestStatus + 2> bytes_;
    std::size_t size_;
};

struct Settings {
    bool toTerminal = os::StandardOutputIsTerminal();
    Clock::time_point oldestLine;
    std::string status;  // shown again under each line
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

// Writes the lines that wait, in the caller's turn, above the status shown.
void WriteWaiting() {
    const std::size_t end = waiting.end.load();
    if (end == 0) return;
    const std::size_t width = statusWidth.load();
    if (width > 0) WritePieces(Erasure(width).Text(), nullptr);
    WritePieces(std::string_view(waiting.bytes.data(), end), &waiting.written);
    // In this order: between the two, an interrupt finds nothing left to write.
    waiting.end.store(0);
    waiting.written.store(0);
    if (width > 0) WritePieces(Output().status, nullptr);
}

// `status` cut to at most `width` columns: behind its last part that fits, when the first does.
std::string_view CutStatus(std::string_view status, std::size_t width) {
    if (status.size() <= width) return status;
    const std::size_t partsEnd = status.rfind(", ", width);
    return status.substr(0, partsEnd == std::string_view::npos ? width : partsEnd);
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

bool ShowsStatus() { return Output().toTerminal; }

void ShowStatus(std::string_view status) {
    auto& output = Output();
    if (!output.toTerminal) return;
    Flush();
    // The last column stays free: a row filled to its end wraps on some terminals, and "\r" would
    // no longer reach the start of the status.
    const std::size_t columns = os::TerminalColumns();
    const std::string_view shown = CutStatus(status, std::min(WidestStatus, columns > 0 ? columns - 1 : WidestStatus));
    const std::size_t width = shown.size();
    const std::size_t before = statusWidth.load();
    // Blanks over what the status before showed beyond this one.
    std::string text = "\r";
    text.append(shown).append(before > width ? before - width : 0, ' ');
    const os::OutputTurn turn;
    statusWidth.store(std::max(before, width));
    WritePieces(text, nullptr);
    statusWidth.store(width);
    output.status.assign(shown);
}

void ClearStatus() noexcept {
    const os::OutputTurn turn;
    const std::size_t width = statusWidth.load();
    if (width == 0) return;
    WritePieces(Erasure(width).Text(), nullptr);
    statusWidth.store(0);
    Output().status.clear();
}

bool HoldLinesOnInterrupt() noexcept { return os::TakeOutputTurnOnInterrupt(); }

void WriteWaitingLinesOnInterrupt() noexcept {
    const std::size_t width = statusWidth.load();
    if (width > 0) os::WriteStandardOutputOnInterrupt(Erasure(width).Text());
    const std::size_t written = waiting.written.load();
    const std::size_t end = waiting.end.load();
    if (written < end)
        os::WriteStandardOutputOnInterrupt(std::string_view(waiting.bytes.data() + written, end - written));
}

Presence AskPresence() { return {os::ConsoleIsOwnedAlone(), os::ConsoleIsAnswerable(), os::ConsoleIsSeen()}; }

void BringToFront() { os::BringConsoleToFront(); }

void WaitForEnter() {
    Flush();
    os::DiscardTypedAhead();
    os::SkipStandardInputLine();
}

}  // namespace kestrin::platform::console
