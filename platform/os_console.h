#pragma once

#include <string_view>

// The console services and conventions that differ per OS, used by the console layer; the front
// end takes the line break and the help switch too.
namespace kestrin::platform::os {

// The OS's line break, ending every console line and every line of Readme.txt.
extern const std::string_view LineBreak;

// Whether "/?" alone asks a program for its usage, as it asks the OS's own console programs
// (Windows).
extern const bool SlashQuestionMarkAsksForUsage;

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
