#include "platform/console.h"

#include "platform/os_console.h"

namespace kestrin::platform::console {

namespace {

// Large enough that thousands of entry lines cost a handful of writes.
constexpr std::size_t FlushThreshold = 64 * 1024;

struct OutputBuffer {
    std::string text;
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
    output.text.append(line);
    output.text.append(os::LineBreak);
    if (output.text.size() >= FlushThreshold) Flush();
}

void Flush() {
    auto& output = Output();
    if (output.text.empty()) return;
    os::WriteStandardOutput(output.text);
    output.text.clear();
}

void WaitForLine() {
    Flush();
    os::SkipStandardInputLine();
}

Capture::Capture(std::vector<std::string>& lines) : previous_(Output().capture) {
    Output().capture = &lines;
}

Capture::~Capture() { Output().capture = previous_; }

}  // namespace kestrin::platform::console
