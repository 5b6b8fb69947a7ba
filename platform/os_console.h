#pragma once

#include <string_view>

// The two console services that differ per OS, used by the console layer only.
namespace kestrin::platform::os {

// The OS's line break, ending every console line.
extern const std::string_view LineBreak;

// Writes UTF-8 text, made of whole lines, to standard output.
void WriteStandardOutput(std::string_view text);

// Reads and discards one line of standard input; returns at its end.
void SkipStandardInputLine();

}  // namespace kestrin::platform::os
