/*
 * The exact transfers call the virtual Read and Write in a loop until every byte has moved, and
 * copies run on top of them through one buffer. TFileStream reads and writes the platform file at
 * its own position. TMemoryStream keeps a realloc'd block with its own size and capacity, and
 * grows it on writes. In both streams a negative position reads nothing.
 */
#include "streams/stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/error.h"

namespace kestrin {

namespace {
constexpr const char* ReadErrorMessage = "Stream read error";
constexpr const char* WriteErrorMessage = "Stream write error";
}  // namespace

WriteError::WriteError() : Error(WriteErrorMessage) {}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        const int64_t done = Read(bytes, count);
        // A zero or negative result means the source ended or refused, and looping again would
        // make no progress. Bytes already read stay in the buffer.
        if (done <= 0) throw Error(ReadErrorMessage);
        bytes += done;
        count -= done;
    }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        const int64_t done = Write(bytes, count);
        if (done <= 0) throw WriteError();
        bytes += done;
        count -= done;
    }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // A count of 0 or below restarts the source at 0 and copies all of it. A 1000-byte source at
    // position 400 with count 0 copies 1000 bytes from position 0.
    if (count <= 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    CopyPieces(*this, source, count);
    return count;
}

void CopyPieces(TStream& destination, TStream& source, int64_t count) {
    // The buffer is only as large as the copy needs: a count of 100 allocates 100 bytes. A count
    // of 0 allocates nothing and the loop never runs.
    std::vector<uint8_t> buffer(static_cast<std::size_t>(std::min(count, TStream::CopyPieceSize)));
    // The last piece is the remainder: a count of 70000 moves 61440 bytes, then 8560.
    for (; count > 0; count -= TStream::CopyPieceSize) {
        const int64_t piece = std::min(count, TStream::CopyPieceSize);
        source.ReadBuffer(buffer.data(), piece);
        destination.WriteBuffer(buffer.data(), piece);
    }
}

TFileStream::TFileStream(const std::string& fileName, Mode mode)
    : file_(mode == Mode::OpenRead ? platform::OsFile::OpenRead(fileName)
                                   : platform::OsFile::CreateReplacing(fileName)) {}

TFileStream TFileStream::CreateBeside(const std::string& target, std::string& path, const TFileStream* permissionsOf) {
    return TFileStream(platform::OsFile::CreateBeside(target, path, permissionsOf ? &permissionsOf->file_ : nullptr));
}

void TFileStream::Close() {
    // A false close means the OS reported lost bytes, so it is raised as a write error.
    if (!file_.Close()) throw WriteError();
}

std::optional<TFileStream> TFileStream::OpenIfFile(const std::string& fileName) {
    auto file = platform::OsFile::OpenReadIfFile(fileName);
    // A missing name or a folder gives no stream instead of an error.
    if (!file) return std::nullopt;
    return TFileStream(std::move(*file));
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    if (count <= 0 || FPosition < 0) return 0;
    const int64_t done = file_.ReadAt(buffer, count, FPosition);
    // The position moves only on a positive result, so a refusal leaves it where it was.
    if (done > 0) FPosition += done;
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    // Returning -1 makes WriteBuffer raise WriteError for a negative position.
    if (FPosition < 0) return -1;
    const int64_t done = file_.WriteAt(buffer, count, FPosition);
    if (done > 0) FPosition += done;
    return done;
}

void TMemoryStream::FreeMemory::operator()(uint8_t* memory) const { std::free(memory); }

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    if (count <= 0 || FPosition < 0 || FPosition >= size_) return 0;
    const int64_t done = std::min(count, size_ - FPosition);
    std::memcpy(buffer, memory_.get() + FPosition, static_cast<std::size_t>(done));
    FPosition += done;
    return done;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    // This guards against FPosition + count overflowing int64. The -1 makes WriteBuffer fail.
    if (FPosition < 0 || count > std::numeric_limits<int64_t>::max() - FPosition) return -1;
    const int64_t end = FPosition + count;
    Grow(end);
    std::memcpy(memory_.get() + FPosition, buffer, static_cast<std::size_t>(count));
    FPosition = end;
    // An overwrite inside the current bytes keeps size_ unchanged.
    size_ = std::max(size_, end);
    return count;
}

void TMemoryStream::Grow(int64_t end) {
    // With capacity 1000 and end 1010 the block grows to 1500. With capacity 0 and end 10 it grows
    // to 10.
    if (end > capacity_) Reserve(std::max(end, capacity_ + capacity_ / 2));
    // Writing behind the end leaves a gap that reads as zeros.
    if (FPosition > size_) std::memset(memory_.get() + size_, 0, static_cast<std::size_t>(FPosition - size_));
}

void TMemoryStream::Reserve(int64_t capacity) {
    if (capacity <= capacity_) return;
    // This check comes before the cast, so a capacity that size_t cannot hold raises instead of
    // being truncated.
    if (static_cast<uint64_t>(capacity) > std::numeric_limits<std::size_t>::max()) RaiseOutOfMemory();
    void* grown = std::realloc(memory_.get(), static_cast<std::size_t>(capacity));
    if (grown == nullptr) RaiseOutOfMemory();
    // realloc has already freed or moved the old block, so ownership is dropped without calling
    // the deleter.
    memory_.release();
    memory_.reset(static_cast<uint8_t*>(grown));
    capacity_ = capacity;
}

}  // namespace kestrin
