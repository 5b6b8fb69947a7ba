#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/interrupt.h"

// The console services and conventions that differ per OS, used by the console layer; the front
// end takes the line break and the help switch too.
namespace kestrin::platform::os {

// The OS's line break, ending every console line and every line of Readme.txt.
extern const std::string_view LineBreak;

// Whether "/?" alone asks a program for its usage, as it asks the OS's own console programs
// (Windows).
extern const bool SlashQuestionMarkAsksForUsage;

// Writes UTF-8 text, made of whole characters, to standard output: the count of bytes the OS
// took, all of them unless it refused some.
std::size_t WriteStandardOutput(std::string_view text);

// The same for an interrupt handler about to end the process: it gives up when standard output
// takes nothing for a moment. Safe in a POSIX signal handler.
void WriteStandardOutputOnInterrupt(std::string_view text) noexcept;

// Held while the console queues a line or writes the lines that wait. Where an interrupt handler
// runs on a thread of its own (Windows), the handler takes the turn as well, so that no line is
// written twice, and keeps it, so that none is queued once it has begun.
class OutputTurn {
public:
    OutputTurn();
    OutputTurn(const OutputTurn&) = delete;
    OutputTurn& operator=(const OutputTurn&) = delete;
    ~OutputTurn();
};

// Held while one piece of `size` bytes is written and counted as written. Where the handler
// interrupts the writing thread itself (POSIX), the interrupts wait meanwhile, so that the handler
// never writes again a piece that the OS took but that was not yet counted. The turn starts once
// standard output takes a piece of that size at once, so that a reader that stopped reading does
// not keep the interrupts away; a larger piece goes without it.
class PieceTurn {
public:
    explicit PieceTurn(std::size_t size);
    PieceTurn(const PieceTurn&) = delete;
    PieceTurn& operator=(const PieceTurn&) = delete;

private:
    std::optional<InterruptsHeld> held_;
};

// The interrupt handler's turn, kept until the process ends. False when the console keeps its
// own turn for too long: a write that a stuck reader blocks.
bool TakeOutputTurnOnInterrupt() noexcept;

// Whether standard output is a terminal (a console on Windows), where someone reads each line
// as it comes.
bool StandardOutputIsTerminal();

// The columns of a row of the terminal that is standard output; 0 when it does not tell.
std::size_t TerminalColumns();

bool ConsoleIsOwnedAlone();
bool ConsoleIsAnswerable();
bool ConsoleIsSeen();
void BringConsoleToFront();

// Drops the keys typed into the console that no one has read yet.
void DiscardTypedAhead();

// Reads and discards one line of standard input; returns at its end.
void SkipStandardInputLine();

}  // namespace kestrin::platform::os
