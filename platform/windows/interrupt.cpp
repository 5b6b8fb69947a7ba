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

// Windows console programs end with STATUS_CONTROL_C_EXIT on Ctrl+C, so that a script sees the
// run did not finish; once the work is over, with the status kept.
std::atomic<UINT> endStatus{STATUS_CONTROL_C_EXIT};

BOOL WINAPI RemoveAndEnd(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT: break;
        default: return FALSE;
    }
    // The creation first: a hold of the program's own may be writing lines (the end of a rebuild),
    // which it must be able to finish. Then the program queues no further line, so the last one
    // names the file removed below.
    creating.lock();
    const bool linesHeld = console::HoldLinesOnInterrupt();
    registry.ForEach([](const wchar_t* path) { ::DeleteFileW(path); });
    if (linesHeld) console::WriteWaitingLinesOnInterrupt();
    // The program goes on while this handler runs: it has to end here, before its next step.
    ::TerminateProcess(::GetCurrentProcess(), endStatus.load());
    return TRUE;
}

}  // namespace

RemovedOnInterrupt::RemovedOnInterrupt(const std::string& path) : slot_(registry.Register(win::ApiPath(path))) {}

RemovedOnInterrupt::~RemovedOnInterrupt() { registry.Release(slot_); }

InterruptsHeld::InterruptsHeld() { creating.lock(); }

InterruptsHeld::~InterruptsHeld() { creating.unlock(); }

void RemoveFilesOnInterrupt() { ::SetConsoleCtrlHandler(RemoveAndEnd, TRUE); }

void KeepStatusOnInterrupt(int status) { endStatus.store(static_cast<UINT>(status)); }

}  // namespace kestrin::platform
