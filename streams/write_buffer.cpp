#include "streams/write_buffer.h"

#include <algorithm>

namespace kestrin {

TWriteBuffer::TWriteBuffer(TStream& destination) : destination_(destination) {
    FPosition = destination.Position();
    pending_.reserve(GatherSize);
}

int64_t TWriteBuffer::Size() const { return std::max(destination_.Size(), pending_.empty() ? 0 : PendingEnd()); }

int64_t TWriteBuffer::Read(void*, int64_t) { return 0; }

int64_t TWriteBuffer::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    const bool contiguous = FPosition == PendingEnd();
    if (!pending_.empty() && (!contiguous || static_cast<int64_t>(pending_.size()) + count > GatherSize)) Flush();
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    if (count >= GatherSize) {
        destination_.SetPosition(FPosition);
        WriteInPieces(destination_, bytes, count);
    } else {
        if (pending_.empty()) pendingStart_ = FPosition;
        pending_.insert(pending_.end(), bytes, bytes + count);
    }
    FPosition += count;
    return count;
}

int64_t TWriteBuffer::CopyWithoutBuffer(TStream& source, int64_t count) {
    // Small ranges are cheaper gathered with what surrounds them.
    if (count < GatherSize) return 0;
    Flush();
    destination_.SetPosition(FPosition);
    const int64_t copied = destination_.CopyWithoutBuffer(source, count);
    FPosition += copied;
    return copied;
}

void TWriteBuffer::Flush() {
    if (pending_.empty()) return;
    destination_.SetPosition(pendingStart_);
    WriteInPieces(destination_, pending_.data(), static_cast<int64_t>(pending_.size()));
    pending_.clear();
}

}  // namespace kestrin
