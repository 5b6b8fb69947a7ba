#pragma once

#include <cstdint>

#include "anvil/entry.h"

namespace kestrin::anvil {

// What an export or a rebuild reports as it goes, so that its caller can show it: the engine
// itself never prints.
class Progress {
public:
    virtual ~Progress() = default;

    // `entry` is next, before anything of it is read from a folder or written.
    virtual void EntryStarts(const Entry& entry) = 0;
    // A copy of `bytes` bytes is about to start.
    virtual void CopyStarts(int64_t bytes) = 0;
    // Of the copy last started, `done` bytes are copied: told after each slice of a copy from file
    // to file (CopyInSlices), so that a long one can be seen to move. A copy that a rebuild
    // gathers in memory, or holds for the file system to share its blocks, tells nothing.
    virtual void Copied(int64_t done) = 0;
    // The chained second file-data block is about to be carried behind the entries, in the
    // versions whose rebuild tells of it.
    virtual void SecondBlockStarts() = 0;
};

}  // namespace kestrin::anvil
