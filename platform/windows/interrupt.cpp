#include "platform/interrupt.h"

#include <atomic>
#include <mutex>

#include "platform/console.h"
#include "platform/interrupt_registry.h"
#include "platform/windows/native.h"

namespace kestrin::platform {

namespace {

// The handler runs on a thread of its own while the program goes on.
InterruptRegistry<wchar_t, win::LongestPath> registry;

// Held while a file is created and registered, and by the handler from its start to the end of
// the process: once an interrupt has begun, no new file appears. A hold may lie inside another.
std::recursive_mutex creating;

// The status an interrupt ends the process with once the work is done; none before.
constexpr int WorkNotDone = -1;
std::atomic<int> statusOfDoneWork{WorkNotDone};

// Windows console programs end this way on Ctrl+C, so that a script sees the run did not finish.
BOOL WINAPI RemoveAndEnd(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT: break;
        default: return FALSE;
    }
    creating.lock();
    registry.ForEach([](const wchar_t* path) { ::DeleteFileW(path); });
    console::WriteWaitingLinesOnInterrupt();
    // The program goes on while this handler runs: it has to end here, before its next step.
    const int status = statusOfDoneWork.load();
    ::TerminateProcess(::GetCurrentProcess(), status == WorkNotDone ? STATUS_CONTROL_C_EXIT : static_cast<UINT>(status));
    return TRUE;
}

}  // namespace

RemovedOnInterrupt::RemovedOnInterrupt(const std::string& path) : slot_(registry.Register(win::ApiPath(path))) {}

RemovedOnInterrupt::~RemovedOnInterrupt() { registry.Release(slot_); }

InterruptsHeld::InterruptsHeld() { creating.lock(); }

InterruptsHeld::~InterruptsHeld() { creating.unlock(); }

void EndOnInterruptWith(int status) { statusOfDoneWork.store(status); }

void RemoveFilesOnInterrupt() { ::SetConsoleCtrlHandler(RemoveAndEnd, TRUE); }

}  // namespace kestrin::platform
