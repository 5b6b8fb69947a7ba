#include "streams/file_stream.h"

namespace kestrin {

ReadError::ReadError() : Error("Stream read error") {}

WriteError::WriteError() : Error("Stream write error") {}

FileStream::FileStream(const std::string& path, Mode mode)
    : file_(mode == Mode::OpenRead ? platform::OsFile::OpenRead(path) : platform::OsFile::CreateReplacing(path)) {}

FileStream FileStream::CreateBeside(const std::string& target, std::string& path, const FileStream* permissionsOf) {
    return FileStream(platform::OsFile::CreateBeside(target, path, permissionsOf ? &permissionsOf->file_ : nullptr));
}

std::optional<FileStream> FileStream::CreateNew(const std::string& path) {
    auto file = platform::OsFile::CreateNew(path);
    if (!file) return std::nullopt;
    return FileStream(std::move(*file));
}

std::optional<FileStream> FileStream::OpenIfFile(const std::string& path) {
    auto file = platform::OsFile::OpenReadIfFile(path);
    if (!file) return std::nullopt;
    return FileStream(std::move(*file));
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
        if (done <= 0) throw ReadError();
        bytes += done;
        count -= done;
    }
}

void FileStream::WriteExact(const void* buffer, int64_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
        const int64_t done = Write(bytes, count);
        if (done <= 0) throw WriteError();
        bytes += done;
        count -= done;
    }
}

void FileStream::Close() {
    if (!file_.Close()) throw WriteError();
}

}  // namespace kestrin
