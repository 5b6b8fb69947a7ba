#pragma once

#include <cstddef>
#include <string_view>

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

// Held while the console writes the lines that wait. Where an interrupt handler runs on a thread
// of its own (Windows), the handler takes the turn as well, so that no line is written twice.
class OutputTurn {
public:
    OutputTurn();
    OutputTurn(const OutputTurn&) = delete;
    OutputTurn& operator=(const OutputTurn&) = delete;
    ~OutputTurn();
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
void BringConsoleToFront();

// Drops the keys typed into the console that no one has read yet.
void DiscardTypedAhead();

// Reads and discards one line of standard input; returns at its end.
void SkipStandardInputLine();

}  // namespace kestrin::platform::os
