#include "platform/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <limits.h>

#include <atomic>

#include "platform/console.h"
#include "platform/interrupt_registry.h"

namespace kestrin::platform {

namespace {

InterruptRegistry<char, PATH_MAX> registry;

// The status an interrupt ends the program with once its work is over.
constexpr int NoStatus = -1;
std::atomic<int> keptStatus{NoStatus};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

// How many InterruptsHeld live: a hold inside another must not let interrupts through at its end.
int holds = 0;

sigset_t Interrupts() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
    return signals;
}

// The lines already queued follow the removals: every file left has had its line.
extern "C" void RemoveAndEnd(int signal) {
    const bool linesHeld = console::HoldLinesOnInterrupt();
    registry.ForEach([](const char* path) { ::unlink(path); });
    if (linesHeld) console::WriteWaitingLinesOnInterrupt();
    if (const int status = keptStatus.load(); status != NoStatus) ::_exit(status);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

RemovedOnInterrupt::RemovedOnInterrupt(const std::string& path) : slot_(registry.Register(path)) {}

RemovedOnInterrupt::~RemovedOnInterrupt() { registry.Release(slot_); }

InterruptsHeld::InterruptsHeld() {
    if (holds++ > 0) return;
    const sigset_t signals = Interrupts();
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
}

InterruptsHeld::~InterruptsHeld() {
    if (--holds > 0) return;
    const sigset_t signals = Interrupts();
    ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);
}

void RemoveFilesOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    action.sa_mask = Interrupts();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        // A shell starts background jobs with SIGINT ignored; they stay uninterruptible.
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

void KeepStatusOnInterrupt(int status) { keptStatus.store(status); }

}  // namespace kestrin::platform
