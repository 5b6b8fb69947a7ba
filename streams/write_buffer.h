#pragma once

#include <cstdint>
#include <memory>

#include "streams/stream.h"

namespace kestrin {

// Gathers small writes into large ones before they reach the destination: every write to a file
// is a system call, and a rebuild writes three small pieces per entry (record, data, padding).
// A write inside or right behind what is gathered joins it, and a copy is read straight into
// the gathering. Gatherings end on multiples of their size in the destination, so that the OS
// fills whole pages: bytes that land across page boundaries cost it twice as much. A large copy
// from a file is written straight from the OS's mappings of the file instead, where the OS gives
// them: the bytes are then copied once, from the source's pages to the destination's, instead
// of into the program and out again. Bytes still gathered when the buffer is released without
// Flush are dropped: a writer that fails discards its output anyway.
class TWriteBuffer final : public TStream {
public:
    static constexpr int64_t GatherSize = 256 * 1024;
    // Smaller copies are gathered: mapping, and a write that breaks off the gathering, would
    // cost them more than the copy they save.
    static constexpr int64_t MappedCopyMinimum = 16 * CopyPieceSize;
    // A mapping holds at most this many whole pieces: its pages count as the program's memory.
    static constexpr int64_t MappedPieces = 128;

    // Starts at the destination's position.
    explicit TWriteBuffer(TStream& destination);

    int64_t Size() const override;
    // A buffer for writing only: nothing reads back through it.
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    // Reads the pieces straight into the gathering, behind what is gathered: as many whole pieces
    // as reach the gathering's end in one read. A large copy from a file goes through mappings.
    int64_t CopyWithoutBuffer(TStream& source, int64_t count) override;

    // Writes what is gathered; "Stream write error" when the destination does not take it all.
    void Flush();

    // Everything in front of this position has reached the destination.
    int64_t WrittenTo() const { return pendingSize_ > 0 ? pendingStart_ : FPosition; }
    // Drops what is gathered from `position` on: the bytes of a writer that failed there.
    void DiscardFrom(int64_t position);

private:
    int64_t PendingEnd() const { return pendingStart_ + pendingSize_; }
    bool Joins() const;
    // The bytes that still fit at the position: into the gathering it joins, or a new one.
    int64_t Room() const;
    // Where the bytes at the position go; what is gathered is written first when they do not
    // join it.
    uint8_t* GatherAt();
    void Gathered(int64_t count);
    // Writes the gathering up to its end and keeps what lies past it as the next one.
    void CarryOver();
    // Copies what it can of the range through the OS's mappings of a source file, whole pieces,
    // and returns the bytes copied. Where a part cannot be mapped and read, the copy goes on
    // piece by piece from its start, failing where it always did.
    int64_t CopyMapped(TStream& source, int64_t count);
    // Writes bytes the program must not read itself, in writes that end on the gatherings' ends.
    void WriteStraight(const uint8_t* bytes, int64_t count);

    TStream& destination_;
    std::unique_ptr<uint8_t[]> pending_;
    int64_t pendingStart_ = 0;
    int64_t pendingSize_ = 0;
};

}  // namespace kestrin
