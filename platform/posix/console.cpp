#include <unistd.h>

#include <cstdio>

#include "platform/os_console.h"
#include "platform/posix/descriptor.h"

namespace kestrin::platform::os {

const std::string_view LineBreak = "\n";

const bool SlashQuestionMarkAsksForUsage = false;

// Nowhere is left to report a console that refuses output.
void WriteStandardOutput(std::string_view text) { posix::WriteAll(STDOUT_FILENO, text); }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

void SkipStandardInputLine() {
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
}

// A terminal stays open when its program ends: nothing is lost without a pause.
bool ConsoleIsOwnedAlone() { return false; }

}  // namespace kestrin::platform::os
