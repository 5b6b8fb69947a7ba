#include "streams/write_buffer.h"

#include <algorithm>
#include <cstring>

namespace kestrin {

namespace {

// The first multiple of the gathering's size above the position.
int64_t GatheringEnd(int64_t position) {
    const int64_t offset = position % TWriteBuffer::GatherSize;
    return position - (offset < 0 ? offset + TWriteBuffer::GatherSize : offset) + TWriteBuffer::GatherSize;
}

}  // namespace

TWriteBuffer::TWriteBuffer(TStream& destination)
    // Room for a gathering and a piece reaching past its end.
    : destination_(destination), pending_(new uint8_t[static_cast<std::size_t>(GatherSize + CopyPieceSize)]) {
    FPosition = destination.Position();
}

int64_t TWriteBuffer::Size() const { return std::max(destination_.Size(), pendingSize_ == 0 ? 0 : PendingEnd()); }

int64_t TWriteBuffer::Read(void*, int64_t) { return 0; }

int64_t TWriteBuffer::Write(const void* buffer, int64_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    for (int64_t left = count; left > 0;) {
        const int64_t part = std::min(left, Room());
        std::memcpy(GatherAt(), bytes, static_cast<std::size_t>(part));
        Gathered(part);
        bytes += part;
        left -= part;
    }
    return std::max<int64_t>(count, 0);
}

int64_t TWriteBuffer::CopyWithoutBuffer(TStream& source, int64_t count) {
    // Only behind what is gathered: a piece that fails part way must not spoil gathered bytes.
    if (pendingSize_ > 0 && FPosition != PendingEnd()) Flush();
    for (int64_t left = count; left > 0;) {
        // Whole pieces, as a copy through a buffer reads them, so that a source ending early
        // leaves the same bytes behind. One may reach past the gathering's end: that part
        // starts the next gathering.
        const int64_t piece = std::min(left, CopyPieceSize);
        source.ReadBuffer(GatherAt(), piece);
        Gathered(piece);
        if (PendingEnd() > GatheringEnd(pendingStart_)) CarryOver();
        left -= piece;
    }
    return count;
}

bool TWriteBuffer::Joins() const {
    return pendingSize_ > 0 && FPosition >= pendingStart_ && FPosition <= PendingEnd() &&
           FPosition < GatheringEnd(pendingStart_);
}

int64_t TWriteBuffer::Room() const { return GatheringEnd(Joins() ? pendingStart_ : FPosition) - FPosition; }

uint8_t* TWriteBuffer::GatherAt() {
    if (!Joins()) {
        Flush();
        pendingStart_ = FPosition;
    }
    return pending_.get() + (FPosition - pendingStart_);
}

void TWriteBuffer::Gathered(int64_t count) {
    FPosition += count;
    pendingSize_ = std::max(pendingSize_, FPosition - pendingStart_);
}

void TWriteBuffer::CarryOver() {
    const int64_t whole = GatheringEnd(pendingStart_) - pendingStart_;
    destination_.SetPosition(pendingStart_);
    destination_.WriteBuffer(pending_.get(), whole);
    std::memmove(pending_.get(), pending_.get() + whole, static_cast<std::size_t>(pendingSize_ - whole));
    pendingStart_ += whole;
    pendingSize_ -= whole;
}

void TWriteBuffer::DiscardFrom(int64_t position) {
    if (position < PendingEnd()) pendingSize_ = std::max<int64_t>(0, position - pendingStart_);
}

void TWriteBuffer::Flush() {
    if (pendingSize_ == 0) return;
    destination_.SetPosition(pendingStart_);
    destination_.WriteBuffer(pending_.get(), pendingSize_);
    pendingSize_ = 0;
}

}  // namespace kestrin
