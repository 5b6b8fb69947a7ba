#include <windows.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/os_console.h"
#include "platform/utf16.h"

namespace kestrin::platform::os {

namespace {

// Each call moves at most this many units, well inside what a console or pipe takes at once.
constexpr std::size_t MaxPiece = 32 * 1024;

// How long the interrupt handler waits for the console's own writer to finish a piece.
constexpr std::chrono::seconds LongestTurnWait(1);

DWORD PieceSize(std::size_t remaining) { return static_cast<DWORD>(std::min(remaining, MaxPiece)); }

// Held by the console's writer for each piece, and by the interrupt handler, which runs on a
// thread of its own, until the process ends.
std::timed_mutex outputTurn;

bool IsValid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return IsValid(handle) && ::GetConsoleMode(handle, &mode);
}

// A console shows UTF-16 whatever its code page; bytes written to it would be read in that
// code page instead of UTF-8. All or nothing: a console either takes the text or refuses it.
bool WriteConsoleText(HANDLE console, std::string_view text) {
    const std::u16string wide = Utf8ToUtf16(text);
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        if (!::WriteConsoleW(console, wide.data() + done, PieceSize(wide.size() - done), &written, nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

// A pipe, a file or NUL receives the UTF-8 bytes as they are.
std::size_t WriteBytes(HANDLE output, std::string_view text) {
    std::size_t total = 0;
    while (total < text.size()) {
        DWORD written = 0;
        if (!::WriteFile(output, text.data() + total, PieceSize(text.size() - total), &written, nullptr) ||
            written == 0)
            break;
        total += written;
    }
    return total;
}

}  // namespace

const std::string_view LineBreak = "\r\n";

const bool SlashQuestionMarkAsksForUsage = true;

std::size_t WriteStandardOutput(std::string_view text) {
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (!IsValid(output)) return 0;
    if (IsConsole(output)) return WriteConsoleText(output, text) ? text.size() : 0;
    return WriteBytes(output, text);
}

// The handler runs on a thread of its own: the OS ends the process a few seconds after the
// console closes, whatever the handler does.
void WriteStandardOutputOnInterrupt(std::string_view text) noexcept {
    try {
        WriteStandardOutput(text);
    } catch (...) {
    }
}

OutputTurn::OutputTurn() { outputTurn.lock(); }
OutputTurn::~OutputTurn() { outputTurn.unlock(); }

// The handler waits for the output turn, held around every piece already.
PieceTurn::PieceTurn(std::size_t) {}

bool TakeOutputTurnOnInterrupt() noexcept { return outputTurn.try_lock_for(LongestTurnWait); }

bool StandardOutputIsTerminal() { return IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE)); }

// A row wraps at the width of the screen buffer, which may be wider than the window.
std::size_t TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &screen) || screen.dwSize.X <= 0) return 0;
    return static_cast<std::size_t>(screen.dwSize.X);
}

// Explorer, or a shortcut, gives the program a console of its own; cmd, PowerShell or a batch
// file share theirs, and without any console the list is empty. A parent that starts the
// program with CREATE_NO_WINDOW also gives it a console of its own, but a hidden one.
bool ConsoleIsOwnedAlone() {
    DWORD processes[2];
    return ::GetConsoleProcessList(processes, 2) == 1;
}

bool ConsoleIsSeen() {
    const HWND window = ::GetConsoleWindow();
    return window != nullptr && ::IsWindowVisible(window) && IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE));
}

bool ConsoleIsAnswerable() { return ConsoleIsSeen() && IsConsole(::GetStdHandle(STD_INPUT_HANDLE)); }

// The option window, gone by now, stood in front of the console: the run's progress and its
// prompt would stay hidden behind whatever comes to the front instead.
void BringConsoleToFront() {
    const HWND window = ::GetConsoleWindow();
    if (window != nullptr) ::SetForegroundWindow(window);
}

void DiscardTypedAhead() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (IsConsole(input)) ::FlushConsoleInputBuffer(input);
}

void SkipStandardInputLine() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (!IsValid(input)) return;
    // One byte at a time, so nothing after the line is taken from the input.
    for (char c = '\0'; c != '\n';) {
        DWORD read = 0;
        if (!::ReadFile(input, &c, 1, &read, nullptr) || read == 0) return;
    }
}

}  // namespace kestrin::platform::os
