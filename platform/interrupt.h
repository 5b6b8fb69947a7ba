#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace kestrin::platform {

// While it lives, the file at `path` is removed when the run is interrupted (SIGINT, SIGTERM
// and SIGHUP; on Windows Ctrl+C, Ctrl+Break and closing the console): a half-written file must
// not pass for a complete one.
class RemovedOnInterrupt {
public:
    explicit RemovedOnInterrupt(const std::string& path);
    RemovedOnInterrupt(RemovedOnInterrupt&& other) noexcept : slot_(std::exchange(other.slot_, NoSlot)) {}
    RemovedOnInterrupt& operator=(RemovedOnInterrupt&&) = delete;
    RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
    RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;
    ~RemovedOnInterrupt();

private:
    static constexpr std::size_t NoSlot = SIZE_MAX;

    std::size_t slot_;
};

// While it lives, an interrupt waits: a file created and registered under it is never found by
// an interrupt before it is registered. Holds may lie inside one another; the outermost decides.
class InterruptsHeld {
public:
    InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
    ~InterruptsHeld();
};

// Installed once by the entry point, before anything is opened: the interrupt removes the
// files registered above, writes the console lines still waiting, then ends the process as the
// interrupt ends a program of the OS: by the signal on POSIX, with STATUS_CONTROL_C_EXIT on
// Windows. No file is created once an interrupt has begun.
void RemoveFilesOnInterrupt();

// Once the program's work is over, with the status the program ends with: an interrupt from then
// on (after the "Done." of a rebuilt archive put in place, at the closing prompt, or over the
// outcome's dialog) writes the lines that wait and ends the program with that status instead of
// as an interrupted one. The work was done; no file is being written any more.
void KeepStatusOnInterrupt(int status);

}  // namespace kestrin::platform
