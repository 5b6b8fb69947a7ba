#include "streams/write_buffer.h"

#include <algorithm>
#include <cstring>

namespace kestrin {

TWriteBuffer::TWriteBuffer(TStream& destination)
    : destination_(destination), pending_(new uint8_t[static_cast<std::size_t>(GatherSize)]) {
    FPosition = destination.Position();
}

int64_t TWriteBuffer::Size() const { return std::max(destination_.Size(), pendingSize_ == 0 ? 0 : PendingEnd()); }

int64_t TWriteBuffer::Read(void*, int64_t) { return 0; }

int64_t TWriteBuffer::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    if (count >= GatherSize) {
        Flush();
        destination_.SetPosition(FPosition);
        WriteInPieces(destination_, static_cast<const uint8_t*>(buffer), count);
        FPosition += count;
        return count;
    }
    std::memcpy(GatherAt(count), buffer, static_cast<std::size_t>(count));
    Gathered(count);
    return count;
}

int64_t TWriteBuffer::CopyWithoutBuffer(TStream& source, int64_t count) {
    if (count >= GatherSize) {
        Flush();
        destination_.SetPosition(FPosition);
        const int64_t copied = destination_.CopyWithoutBuffer(source, count);
        FPosition += copied;
        return copied;
    }
    // Only behind what is gathered: a piece that fails part way must not spoil gathered bytes.
    if (pendingSize_ > 0 && FPosition != PendingEnd()) Flush();
    for (int64_t left = count; left > 0; left -= CopyPieceSize) {
        const int64_t piece = std::min(left, CopyPieceSize);
        source.ReadBuffer(GatherAt(piece), piece);
        Gathered(piece);
    }
    return count;
}

uint8_t* TWriteBuffer::GatherAt(int64_t count) {
    const bool joins = pendingSize_ > 0 && FPosition >= pendingStart_ && FPosition <= PendingEnd() &&
                       FPosition - pendingStart_ + count <= GatherSize;
    if (!joins) {
        Flush();
        pendingStart_ = FPosition;
    }
    return pending_.get() + (FPosition - pendingStart_);
}

void TWriteBuffer::Gathered(int64_t count) {
    FPosition += count;
    pendingSize_ = std::max(pendingSize_, FPosition - pendingStart_);
}

void TWriteBuffer::DiscardFrom(int64_t position) {
    if (position < PendingEnd()) pendingSize_ = std::max<int64_t>(0, position - pendingStart_);
}

void TWriteBuffer::Flush() {
    if (pendingSize_ == 0) return;
    destination_.SetPosition(pendingStart_);
    WriteInPieces(destination_, pending_.get(), pendingSize_);
    pendingSize_ = 0;
}

}  // namespace kestrin
