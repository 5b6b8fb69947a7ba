#include <windows.h>

#include <algorithm>

#include "platform/os_console.h"
#include "platform/utf16.h"

namespace kestrin::platform::os {

namespace {

// Each call moves at most this many units, well inside what a console or pipe takes at once.
constexpr std::size_t MaxPiece = 32 * 1024;

DWORD PieceSize(std::size_t remaining) { return static_cast<DWORD>(std::min(remaining, MaxPiece)); }

// A console shows UTF-16 whatever its code page; bytes written to it would be read in that
// code page instead of UTF-8.
void WriteConsoleText(HANDLE console, std::string_view text) {
    const std::u16string wide = Utf8ToUtf16(text);
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        // Nowhere is left to report a console that refuses output.
        if (!::WriteConsoleW(console, wide.data() + done, PieceSize(wide.size() - done), &written, nullptr) ||
            written == 0)
            return;
        done += written;
    }
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
}

// A pipe, a file or NUL receives the UTF-8 bytes as they are.
void WriteBytes(HANDLE output, std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        if (!::WriteFile(output, text.data(), PieceSize(text.size()), &written, nullptr) || written == 0) return;
        text.remove_prefix(written);
    }
}

}  // namespace

const std::string_view LineBreak = "\r\n";

const bool SlashQuestionMarkAsksForUsage = true;

void WriteStandardOutput(std::string_view text) {
    const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
    if (IsConsole(output)) {
        WriteConsoleText(output, text);
    } else {
        WriteBytes(output, text);
    }
}

bool StandardOutputIsTerminal() { return IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE)); }

void SkipStandardInputLine() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return;
    // One byte at a time, so nothing after the line is taken from the input.
    for (char c = '\0'; c != '\n';) {
        DWORD read = 0;
        if (!::ReadFile(input, &c, 1, &read, nullptr) || read == 0) return;
    }
}

// Explorer, or a shortcut, gives the program a console of its own; cmd, PowerShell or a batch
// file share theirs, and without any console the list is empty.
bool ConsoleIsOwnedAlone() {
    DWORD processes[2];
    return ::GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace kestrin::platform::os
