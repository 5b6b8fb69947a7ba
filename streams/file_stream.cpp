#include "streams/file_stream.h"

#include <algorithm>
#include <vector>

#include "platform/filesystem.h"

namespace kestrin {

FileStream::FileStream(const std::string& path, Mode mode)
    : file_(mode == Mode::OpenRead ? platform::OsFile::OpenRead(path) : platform::OsFile::CreateReplacing(path)),
      path_(path) {}

std::optional<FileStream> FileStream::CreateNew(const std::string& path) {
    auto file = platform::OsFile::CreateNew(path);
    if (!file) return std::nullopt;
    return FileStream(std::move(*file), path);
}

std::optional<FileStream> FileStream::OpenIfFile(const std::string& path) {
    auto file = platform::OsFile::OpenReadIfFile(path);
    if (!file) return std::nullopt;
    return FileStream(std::move(*file), path);
}

int64_t FileStream::Read(void* buffer, int64_t count) {
    if (count <= 0 || position_ < 0) return 0;
    const int64_t done = file_.ReadAt(buffer, count, position_);
    if (done > 0) position_ += done;
    return done;
}

int64_t FileStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    if (position_ < 0) return -1;
    const int64_t done = file_.WriteAt(buffer, count, position_);
    if (done > 0) position_ += done;
    return done;
}

void FileStream::ReadExact(void* buffer, int64_t count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        const int64_t done = Read(bytes, count);
        if (done < 0) RaiseLastOsError(FileAction::Read, path_);
        if (done == 0) {
            FileFailure ended;
            // A file cut while it is read ends where it ends now.
            ended.endsAt = std::clamp<int64_t>(position_, 0, file_.CurrentSize());
            throw FileError(FileAction::Read, platform::FullPath(path_), std::move(ended));
        }
        bytes += done;
        count -= done;
    }
}

void FileStream::WriteExact(const void* buffer, int64_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        const int64_t done = Write(bytes, count);
        // A write the OS takes none of without a reason leaves the last one standing.
        if (done <= 0) RaiseLastOsError(FileAction::Write, path_);
        bytes += done;
        count -= done;
    }
}

namespace {

// Each piece is read whole, then written: a failure leaves the destination with the whole pieces
// before it.
void CopyPieces(FileStream& destination, FileStream& source, int64_t count) {
    std::vector<uint8_t> buffer(static_cast<std::size_t>(std::min(count, CopyPieceSize)));
    for (; count > 0; count -= CopyPieceSize) {
        const int64_t piece = std::min(count, CopyPieceSize);
        source.ReadExact(buffer.data(), piece);
        destination.WriteExact(buffer.data(), piece);
    }
}

}  // namespace

void FileStream::CopyFrom(FileStream& source, int64_t position, int64_t count) {
    source.SetPosition(position);
    if (count < 0) RaiseRangeError();
    // The OS copies what the source holds, in whole pieces when it ends inside the range; the
    // rest goes piece by piece, where it fails as it always does.
    const int64_t available = position < 0 ? 0 : std::max<int64_t>(0, source.Size() - position);
    const int64_t direct = position_ < 0 ? 0 : count <= available ? count : available / CopyPieceSize * CopyPieceSize;
    int64_t copied = 0;
    while (copied < direct) {
        const int64_t done = file_.CopyRangeFrom(source.file_, source.position_, direct - copied, position_);
        if (done <= 0) break;
        source.position_ += done;
        position_ += done;
        copied += done;
    }
    CopyPieces(*this, source, count - copied);
}

void FileStream::Close() {
    if (!file_.Close()) RaiseLastOsError(FileAction::Write, path_);
}

}  // namespace kestrin
