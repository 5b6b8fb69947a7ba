#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>

namespace kestrin::platform {

// The files an interrupt removes: a few slots of paths in the OS's own form, prepared when they
// are registered, so that the handler reads them without allocating or converting. A run writes
// at most two named temporaries at once (a file written under a temporary name has no other). A
// path is registered while interrupts are held, and the handler holds them from its start, so it
// never reads a slot being written; each slot's text is sized for the longest path once, so that
// the memory of a path once registered is never handed back while the program runs.
template <typename Char, std::size_t LongestPath>
class InterruptRegistry {
public:
    static constexpr std::size_t Slots = 4;
    static constexpr std::size_t NoSlot = Slots;

    // The slot that now holds `path`; NoSlot when all are taken. The path is copied into the
    // slot's own text, whose memory stays: a moved string would hand that memory away.
    std::size_t Register(const std::basic_string<Char>& path) {
        for (std::size_t i = 0; i < Slots; ++i) {
            if (registered_[i].load() != nullptr) continue;
            paths_[i].reserve(LongestPath + 1);
            paths_[i].assign(path);
            registered_[i].store(paths_[i].c_str());
            return i;
        }
        return NoSlot;
    }

    // Any slot number past the last is none, and releases nothing.
    void Release(std::size_t slot) {
        if (slot < Slots) registered_[slot].store(nullptr);
    }

    // Calls `remove` with each registered path; safe in a signal handler.
    template <typename Remove>
    void ForEach(Remove remove) const {
        for (const auto& path : registered_)
            if (const Char* name = path.load()) remove(name);
    }

private:
    std::array<std::atomic<const Char*>, Slots> registered_{};
    std::array<std::basic_string<Char>, Slots> paths_;
};

}  // namespace kestrin::platform
