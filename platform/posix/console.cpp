#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/os_console.h"

namespace kestrin::platform::os {

const std::string_view LineBreak = "\n";

void WriteStandardOutput(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        // Nowhere is left to report a console that refuses output.
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void SkipStandardInputLine() {
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
}

}  // namespace kestrin::platform::os
