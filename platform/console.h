#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrin::platform::console {

// Writes one whole line to standard output. Lines are buffered and reach the OS in large
// writes: when the buffer fills, before input is read, and at Flush.
void WriteLine(std::string_view line);

void Flush();

// Flushes, then reads one line from standard input and discards it; returns at once when
// standard input is at its end.
void WaitForLine();

// While it lives, lines go into `lines` instead of standard output (used by the tests).
class Capture {
public:
    explicit Capture(std::vector<std::string>& lines);
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    ~Capture();

private:
    std::vector<std::string>* previous_;
};

}  // namespace kestrin::platform::console
