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

// The bytes of the whole pieces that hold `count` bytes.
int64_t PiecesCovering(int64_t count) {
    return (count + TStream::CopyPieceSize - 1) / TStream::CopyPieceSize * TStream::CopyPieceSize;
}

// Reads `count` bytes, whole pieces but perhaps the last, in one read; when the source gives
// fewer, keeps the whole pieces among them. Returns the bytes kept.
int64_t ReadAtOnce(TStream& source, uint8_t* buffer, int64_t count) {
    const int64_t done = std::max<int64_t>(source.Read(buffer, count), 0);
    if (done == count) return count;
    const int64_t whole = done - done % TStream::CopyPieceSize;
    source.SetPosition(source.Position() - (done - whole));
    return whole;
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
    const int64_t mapped = count >= MappedCopyMinimum ? CopyMapped(source, count) : 0;
    for (int64_t left = count - mapped; left > 0;) {
        // The whole pieces that reach the gathering's end, in one read. The last may reach past
        // the end: that part starts the next gathering.
        uint8_t* at = GatherAt();
        const int64_t room = GatheringEnd(pendingStart_) - FPosition;
        int64_t read = ReadAtOnce(source, at, std::min(left, PiecesCovering(room)));
        if (read == 0) {
            // A piece the source does not give at once is read alone, as a copy piece by piece
            // reads it, and fails there when the source ends early.
            read = std::min(left, CopyPieceSize);
            source.ReadBuffer(at, read);
        }
        Gathered(read);
        if (PendingEnd() > GatheringEnd(pendingStart_)) CarryOver();
        left -= read;
    }
    return count;
}

int64_t TWriteBuffer::CopyMapped(TStream& source, int64_t count) {
    auto* file = dynamic_cast<TFileStream*>(&source);
    if (file == nullptr) return 0;
    int64_t copied = 0;
    while (copied < count) {
        const int64_t part = std::min(count - copied, MappedPieces * CopyPieceSize);
        const auto view = file->MapFromPosition(part);
        if (!view) break;
        Flush();
        WriteStraight(static_cast<const uint8_t*>(view->Bytes()), part);
        file->SetPosition(file->Position() + part);
        copied += part;
    }
    return copied;
}

void TWriteBuffer::WriteStraight(const uint8_t* bytes, int64_t count) {
    destination_.SetPosition(FPosition);
    for (int64_t left = count; left > 0;) {
        const int64_t part = std::min(left, GatheringEnd(FPosition) - FPosition);
        destination_.WriteBuffer(bytes, part);
        bytes += part;
        FPosition += part;
        left -= part;
    }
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
