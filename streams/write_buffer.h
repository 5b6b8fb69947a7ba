#pragma once

#include <cstdint>
#include <memory>

#include "streams/stream.h"

namespace kestrin {

// Gathers small writes into large ones before they reach the destination: every write to a file
// is a system call, and a rebuild writes three small pieces per entry (record, data, padding).
// A write inside or right behind what is gathered joins it; writes and copies of a gathering's
// size or more go straight through. Bytes still gathered when the buffer is released without
// Flush are dropped: a writer that fails discards its output anyway.
class TWriteBuffer final : public TStream {
public:
    // Starts at the destination's position.
    explicit TWriteBuffer(TStream& destination);

    int64_t Size() const override;
    // A buffer for writing only: nothing reads back through it.
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    // A small range is read straight into the gathering, behind what is gathered; for a large
    // one, what was gathered goes first, then the destination copies what it can straight.
    int64_t CopyWithoutBuffer(TStream& source, int64_t count) override;

    // Writes what is gathered; "Stream write error" when the destination does not take it all.
    void Flush();

    // The bytes gathered and not yet written.
    int64_t Gathered() const { return pendingSize_; }
    // Drops what is gathered from `position` on: the bytes of a writer that failed there.
    void DiscardFrom(int64_t position);

private:
    static constexpr int64_t GatherSize = 256 * 1024;

    int64_t PendingEnd() const { return pendingStart_ + pendingSize_; }
    // Where `count` bytes at the position go in the gathering; what is gathered is written
    // first when they would not join it.
    uint8_t* GatherAt(int64_t count);
    void Gathered(int64_t count);

    TStream& destination_;
    std::unique_ptr<uint8_t[]> pending_;
    int64_t pendingStart_ = 0;
    int64_t pendingSize_ = 0;
};

}  // namespace kestrin
