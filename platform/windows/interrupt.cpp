#include "platform/interrupt.h"

#include <array>
#include <atomic>
#include <mutex>

#include "platform/console.h"
#include "platform/windows/native.h"

namespace kestrin::platform {

namespace {

// A run writes at most two files at once: an exported file, or the rebuild's temporary.
constexpr std::size_t Slots = 4;
constexpr std::size_t NoSlot = Slots;

// The handler runs on a thread of its own while the program goes on, and reads only the
// preformatted paths. Each slot's text has room for the longest path once and for all, so that
// reusing the slot never frees memory a handler may still be reading.
constexpr std::size_t LongestPath = 32767;
std::array<std::atomic<const wchar_t*>, Slots> registered{};
std::array<std::wstring, Slots> paths;

// Held while a file is created and registered, and by the handler from its start to the end of
// the process: once an interrupt has begun, no new file appears.
std::mutex creating;

// Windows console programs end this way on Ctrl+C, so that a script sees the run did not finish.
BOOL WINAPI RemoveAndEnd(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT: break;
        default: return FALSE;
    }
    creating.lock();
    for (auto& path : registered)
        if (const wchar_t* name = path.load()) ::DeleteFileW(name);
    console::WriteWaitingLinesOnInterrupt();
    // The program goes on while this handler runs: it has to end here, before its next step.
    ::TerminateProcess(::GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

}  // namespace

RemovedOnInterrupt::RemovedOnInterrupt(const std::string& path) : slot_(NoSlot) {
    for (std::size_t i = 0; i < Slots; ++i) {
        if (registered[i].load() != nullptr) continue;
        paths[i].reserve(LongestPath + 1);
        paths[i] = win::ApiPath(path);
        registered[i].store(paths[i].c_str());
        slot_ = i;
        return;
    }
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
    if (slot_ != NoSlot) registered[slot_].store(nullptr);
}

InterruptsHeld::InterruptsHeld() { creating.lock(); }

InterruptsHeld::~InterruptsHeld() { creating.unlock(); }

void RemoveFilesOnInterrupt() { ::SetConsoleCtrlHandler(RemoveAndEnd, TRUE); }

}  // namespace kestrin::platform
