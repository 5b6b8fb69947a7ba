#include "streams/file_stream.h"

#include <algorithm>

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

void FileStream::Close() {
    if (!file_.Close()) RaiseLastOsError(FileAction::Write, path_);
}

}  // namespace kestrin
