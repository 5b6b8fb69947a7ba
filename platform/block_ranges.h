#pragma once

#include <array>
#include <cstdint>

// Where a copy between two files can spare the writing of bytes: blocks the file system shares
// between the files (a clone), and holes of the source left unwritten in the target. Arithmetic
// only, the same on every OS, so that its decisions are tested anywhere; posix/file.cpp and
// windows/file.cpp carry them out.
namespace kestrin::platform {

// Smaller ranges are copied: a clone costs the file system about what copying 64 KiB costs
// (XFS, 4 KiB to 4 MiB at about 5 us a clone).
inline constexpr int64_t SharingMinimum = int64_t{64} << 10;

// What a stretch of the source holds: stored bytes, or a hole, which reads as zeros.
enum class RunKind { Data, Hole };

// A stretch of the source of one kind, and where its bytes go in the target.
struct SourceRun {
    RunKind kind;
    int64_t sourceOffset;
    int64_t targetOffset;
    int64_t length;
};

// What the target's file system offers a copy.
struct TargetBlocks {
    int64_t blockSize = 0;  // the unit of sharing and of holes; 0 when unknown: everything is copied
    int64_t end = 0;        // the target's size: beyond it, what is not written reads as zeros
    bool mayShare = false;  // whether the two files may share blocks (the OS has not refused)
};

// How a part of a run reaches the target.
enum class PartMove {
    Copy,   // its bytes are written
    Share,  // the target takes the source's blocks, without writing
    Leave,  // nothing is written: the target's unwritten blocks read as the hole's zeros
};

struct RunPart {
    PartMove move;
    int64_t length;

    bool operator==(const RunPart&) const = default;
};

// The parts of one run, in order: at most a copied head up to a block boundary of the target,
// whole blocks shared or left, and a copied tail.
class RunParts {
public:
    void Add(PartMove move, int64_t length);

    const RunPart* begin() const { return parts_.data(); }
    const RunPart* end() const { return parts_.data() + count_; }
    bool Shares() const;

private:
    std::array<RunPart, 3> parts_{};
    int count_ = 0;
};

// Data is shared in whole blocks of the target when the source's offsets agree with the
// target's modulo the block size (a file system shares whole blocks only); a hole is left in
// whole blocks of the target that lie past its end, where unwritten bytes read as zeros. The rest
// of the run is copied, and all of it when not a whole block remains.
RunParts SplitRun(const SourceRun& run, const TargetBlocks& target);

}  // namespace kestrin::platform
