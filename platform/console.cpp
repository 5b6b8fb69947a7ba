#include "platform/console.h"

#include <chrono>

#include "platform/os_console.h"

namespace kestrin::platform::console {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view ErrorPrefix = "ERROR: ";

// Large enough that thousands of entry lines cost a handful of writes.
constexpr std::size_t FlushThreshold = 64 * 1024;
// Still reads as live progress.
constexpr Clock::duration LongestWait = std::chrono::milliseconds(100);
// Copies this large may take a good part of LongestWait on a slow disk.
constexpr int64_t LongCopyBytes = 1024 * 1024;

struct OutputBuffer {
    std::string text;
    Clock::time_point oldestLine;
    bool toTerminal = os::StandardOutputIsTerminal();
    std::vector<std::string>* capture = nullptr;

    ~OutputBuffer() {
        if (!text.empty()) os::WriteStandardOutput(text);
    }
};

OutputBuffer& Output() {
    static OutputBuffer buffer;
    return buffer;
}

}  // namespace

void WriteLine(std::string_view line) {
    auto& output = Output();
    if (output.capture != nullptr) {
        output.capture->emplace_back(line);
        return;
    }
    const auto now = Clock::now();
    if (output.text.empty()) output.oldestLine = now;
    output.text.append(line);
    output.text.append(os::LineBreak);
    if (output.toTerminal || output.text.size() >= FlushThreshold || now - output.oldestLine >= LongestWait) Flush();
}

void WriteError(std::string_view message) { WriteLine(std::string(ErrorPrefix).append(message)); }

void Flush() {
    auto& output = Output();
    if (output.text.empty()) return;
    os::WriteStandardOutput(output.text);
    output.text.clear();
}

void FlushBeforeCopy(int64_t bytes) {
    if (bytes >= LongCopyBytes) Flush();
}

void WaitForLine() {
    if (Output().capture != nullptr) return;
    Flush();
    os::SkipStandardInputLine();
}

bool IsOwnedAlone() { return os::ConsoleIsOwnedAlone(); }

Capture::Capture(std::vector<std::string>& lines) : previous_(Output().capture) {
    Output().capture = &lines;
}

Capture::~Capture() { Output().capture = previous_; }

}  // namespace kestrin::platform::console
