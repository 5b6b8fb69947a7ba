#pragma once

#include <string_view>

// The console services that differ per OS, used by the console layer only.
namespace kestrin::platform::os {

// The OS's line break, ending every console line.
extern const std::string_view LineBreak;

// Writes UTF-8 text, made of whole lines, to standard output.
void WriteStandardOutput(std::string_view text);

// Whether standard output is a terminal (a console on Windows), where someone reads each line
// as it comes.
bool StandardOutputIsTerminal();

// Reads and discards one line of standard input; returns at its end.
void SkipStandardInputLine();

// Whether no other process shares this process's console.
bool ConsoleIsOwnedAlone();

}  // namespace kestrin::platform::os
