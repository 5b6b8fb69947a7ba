/*
 * Gathers small writes in a buffer of GatherSize bytes and sends larger data straight to the file;
 * on a file system that shares blocks with the source archive, it holds large archive copies as
 * one pending range instead of copying them. Flush copies the held range before the gathered
 * bytes, which always lie behind it, so bytes reach the file in the order given.
 */
#include "anvil/rebuild_output.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"

namespace kestrin::anvil {

RebuildOutput::RebuildOutput(FileStream& file, FileStream& archive)
    : file_(file), archive_(archive), gathered_(new uint8_t[static_cast<std::size_t>(GatherSize)]) {}

uint8_t* RebuildOutput::Room(int64_t count) {
    if (size_ + count > GatherSize) Flush();
    return gathered_.get() + size_;
}

void RebuildOutput::Write(const void* bytes, int64_t count) {
    // Data of at least GatherSize bytes bypasses the buffer, after a Flush so that pending bytes
    // land first.
    if (count >= GatherSize) {
        Flush();
        file_.WriteExact(bytes, count);
        return;
    }
    std::memcpy(Room(count), bytes, static_cast<std::size_t>(count));
    size_ += count;
}

void RebuildOutput::WriteZeros(int64_t count) {
    while (count > 0) {
        // Pieces of at most GatherSize bytes always fit in Room's buffer once it has flushed.
        const int64_t piece = std::min(count, GatherSize);
        std::memset(Room(piece), 0, static_cast<std::size_t>(piece));
        size_ += piece;
        count -= piece;
    }
}

void RebuildOutput::Copy(FileStream& source, int64_t position, int64_t count, const CopyReport& report) {
    source.SetPosition(position);
    if (count < 0) RaiseRangeError();
    if (count >= GatherSize) {
        // Only bytes the archive has wait: a range running past its end fails at its entry.
        const bool held = &source == &archive_ && file_.SharesBlocksWith(archive_) && position >= 0 &&
                          count <= archive_.Size() - position;
        // A held range grows only while nothing is gathered behind it, and only up to RangeSize
        // bytes.
        if (held && Continues(position, count)) {
            range_.count += count;
            return;
        }
        Flush();
        if (held)
            range_ = {position, count};
        else
            CopyInSlices(file_, source, position, count, report);
        return;
    }
    // Read straight into the gathering: a failure discards the whole rebuilt archive anyway.
    source.ReadExact(Room(count), count);
    size_ += count;
}

bool RebuildOutput::Continues(int64_t position, int64_t count) const {
    return range_.count > 0 && size_ == 0 && position == range_.position + range_.count &&
           range_.count + count <= RangeSize;
}

void RebuildOutput::Flush() {
    if (range_.count > 0) {
        file_.CopyFrom(archive_, range_.position, range_.count);
        range_ = {};
    }
    file_.WriteExact(gathered_.get(), size_);
    size_ = 0;
}

}  // namespace kestrin::anvil
