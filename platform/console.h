#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin::platform::console {

// Writes one whole line to standard output. On a terminal the line shows at once. Elsewhere
// lines are gathered into large writes, yet none waits longer than a tenth of a second once a
// further line comes, nor past FlushBeforeCopy, WaitForLine or Flush.
void WriteLine(std::string_view line);

// Writes "ERROR: " followed by `message` as one line: the form of every failure reported to
// the user, whichever layer reports it.
void WriteError(std::string_view message);

// Every line written so far reaches the OS.
void Flush();

// Flushes before a copy of `bytes` bytes when the copy may take longer than a line may wait,
// so that the line announcing it is seen while it runs.
void FlushBeforeCopy(int64_t bytes);

// Flushes, then reads one line from standard input and discards it; returns at once when
// standard input is at its end.
void WaitForLine();

// Whether the console belongs to this process alone, so that it closes when the process ends
// and its lines would vanish unread (a Windows program started from Explorer).
bool IsOwnedAlone();

// While it lives, lines go into `lines` instead of standard output, and WaitForLine returns at
// once (used by the tests).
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
