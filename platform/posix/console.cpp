#include <unistd.h>

#include <cstdio>

#include "platform/os_console.h"
#include "platform/posix/descriptor.h"

namespace kestrin::platform::os {

const std::string_view LineBreak = "\n";

// Nowhere is left to report a console that refuses output.
void WriteStandardOutput(std::string_view text) { posix::WriteAll(STDOUT_FILENO, text); }

void SkipStandardInputLine() {
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
}

}  // namespace kestrin::platform::os
