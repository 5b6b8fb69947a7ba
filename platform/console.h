#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrin::platform::console {

// Writes one whole line to standard output. On a terminal the line shows at once. Elsewhere
// lines are gathered into larger writes, yet none waits longer than a tenth of a second once a
// further line comes, nor past FlushBeforeCopy, WaitForEnter, Flush or an interrupt.
void WriteLine(std::string_view line);

// "ERROR: " followed by `message`: the line of every failure reported to the user, whichever
// layer reports it.
std::string ErrorLine(std::string_view message);

// Writes ErrorLine(message).
void WriteError(std::string_view message);

// Every line written so far reaches the OS.
void Flush();

// Flushes before a copy of `bytes` bytes when the copy may take longer than a line may wait,
// so that the line announcing it is seen while it runs.
void FlushBeforeCopy(int64_t bytes);

// A status under the lines, such as how far a long copy is, shown where someone watches them as
// they come: on a terminal (a console on Windows). Nothing of it reaches a pipe or a file, which
// receive the lines alone.
bool ShowsStatus();

// Shows `status`, printable ASCII in parts separated by ", ", on the row under the lines, in
// place of the status shown before; on a row too narrow for it, it ends with the last part that
// fits. Each line written while a status shows goes above it, and the status is shown again under
// the line. Nothing where no status shows.
void ShowStatus(std::string_view status);

// Erases the status shown, if any: the terminal holds the lines alone again.
void ClearStatus() noexcept;

// For the interrupt handlers, as the interrupt begins: from then on no line is queued (a writer
// on another thread waits until the process ends), so the last line that waits is one written
// before the interrupt, the line of the file it removes. False when the console's own writer
// keeps standard output for too long (a write that a stuck reader blocks): the handler then
// writes nothing. Safe in a POSIX signal handler.
bool HoldLinesOnInterrupt() noexcept;

// For the interrupt handlers, after HoldLinesOnInterrupt gave true, right before the process ends:
// the status shown is erased and the lines that still wait reach standard output, unless it takes
// nothing for a moment (a reader
// that stopped reading must not keep the process alive). Safe in a POSIX signal handler.
void WriteWaitingLinesOnInterrupt() noexcept;

// What the OS tells about the console, for the decision whether to wait for ENTER at the end.
struct Presence {
    // No other process shares the console: it closes when the program ends, its lines unread (a
    // Windows program started from Explorer). Never on POSIX, where a terminal stays open.
    bool ownedAlone = false;
    // Someone can see a prompt and answer it: standard input and output are both the console,
    // and its window is visible (on POSIX both are a terminal). Not so under a hidden parent, in
    // a script whose output goes to a file or pipe, or without a console.
    bool answerable = false;
    // Someone sees the lines: standard output is the console and its window is visible (on POSIX
    // a terminal). Not so under a hidden parent, with the output going to a file or pipe, or
    // without a console.
    bool seen = false;
};
Presence AskPresence();

// Shows the console above the other windows of the desktop, where the OS lets a program do so.
void BringToFront();

// Flushes, discards the keys typed ahead (they were meant for something that has ended), then
// reads one line from standard input and discards it; returns at once when standard input is at
// its end.
void WaitForEnter();

}  // namespace kestrin::platform::console
