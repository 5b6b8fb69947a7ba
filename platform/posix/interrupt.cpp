#include "platform/interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>

#include "platform/console.h"
#include "platform/posix/native_path.h"

namespace kestrin::platform {

namespace {

// A run writes at most two files at once: an exported file, or the rebuild's temporary.
constexpr std::size_t Slots = 4;
constexpr std::size_t NoSlot = Slots;

// The handler reads only the preformatted paths: no allocation, no conversion.
std::array<std::atomic<const char*>, Slots> registered{};
std::array<std::string, Slots> paths;

sigset_t Interrupts() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
    return signals;
}

// The lines already queued follow the removals: every file left has had its line.
extern "C" void RemoveAndEnd(int signal) {
    for (auto& path : registered)
        if (const char* name = path.load()) ::unlink(name);
    console::WriteWaitingLinesOnInterrupt();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

RemovedOnInterrupt::RemovedOnInterrupt(const std::string& path) : slot_(NoSlot) {
    for (std::size_t i = 0; i < Slots; ++i) {
        if (registered[i].load() != nullptr) continue;
        paths[i] = NativePath(path);
        registered[i].store(paths[i].c_str());
        slot_ = i;
        return;
    }
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
    if (slot_ != NoSlot) registered[slot_].store(nullptr);
}

InterruptsHeld::InterruptsHeld() {
    const sigset_t signals = Interrupts();
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
}

InterruptsHeld::~InterruptsHeld() {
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

}  // namespace kestrin::platform
