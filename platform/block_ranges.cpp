/*
 * Splits one run of a copy into a copied head, a middle of whole target blocks that is shared or
 * left, and a copied tail. SparedFrom finds where whole blocks may begin, and SplitRun rounds that
 * up to a block boundary.
 */
#include "platform/block_ranges.h"

#include <algorithm>

namespace kestrin::platform {

namespace {

int64_t RoundUp(int64_t value, int64_t unit) { return (value + unit - 1) / unit * unit; }

// Where the whole blocks of the run may begin in the target; past the run when none may.
int64_t SparedFrom(const SourceRun& run, const TargetBlocks& target) {
    const int64_t never = run.targetOffset + run.length;
    switch (run.kind) {
        case RunKind::Data:
            // Sharing needs the source and target offsets to differ by whole blocks: a source at
            // 8192 and a target at 4096 with 4096-byte blocks qualify.
            if (!target.mayShare || (run.sourceOffset - run.targetOffset) % target.blockSize != 0) return never;
            return run.targetOffset;
        // Only bytes past the target's end read as zeros without being written.
        case RunKind::Hole: return std::max(run.targetOffset, target.end);
    }
    return never;
}

}  // namespace

void RunParts::Add(PartMove move, int64_t length) {
    // Empty parts are skipped, so there are never more than the three slots.
    if (length > 0) parts_[static_cast<std::size_t>(count_++)] = RunPart{move, length};
}

bool RunParts::Shares() const {
    return std::any_of(begin(), end(), [](const RunPart& part) { return part.move == PartMove::Share; });
}

RunParts SplitRun(const SourceRun& run, const TargetBlocks& target) {
    RunParts parts;
    const int64_t runEnd = run.targetOffset + run.length;
    const int64_t first = target.blockSize > 0 ? RoundUp(SparedFrom(run, target), target.blockSize) : runEnd;
    // With 4096-byte blocks and a shareable run at target 1000 of length 20000, first is 4096 and
    // blocks is 16384. The parts are then a 3096-byte copy, a 16384-byte share and a 520-byte
    // copy.
    const int64_t blocks = first < runEnd ? (runEnd - first) / target.blockSize * target.blockSize : 0;
    if (blocks == 0) {
        parts.Add(PartMove::Copy, run.length);
        return parts;
    }
    parts.Add(PartMove::Copy, first - run.targetOffset);
    parts.Add(run.kind == RunKind::Data ? PartMove::Share : PartMove::Leave, blocks);
    parts.Add(PartMove::Copy, runEnd - first - blocks);
    return parts;
}

}  // namespace kestrin::platform
