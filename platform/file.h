#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace kestrin::platform {

// A read-only mapping of a range of an open file. Its bytes are for handing to the OS, as the
// bytes of a write, and never for the program to read: should a page of the file become
// unreadable after all, the OS fails the write, where a read in the program would stop it.
class FileView {
public:
    FileView(FileView&& other) noexcept
        : mapping_(std::exchange(other.mapping_, nullptr)), length_(other.length_), bytes_(other.bytes_) {}
    FileView& operator=(FileView&&) = delete;
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;
    ~FileView();

    // The range's first byte.
    const void* Bytes() const { return bytes_; }

private:
    friend class OsFile;
    FileView(void* mapping, std::size_t length, const void* bytes) : mapping_(mapping), length_(length), bytes_(bytes) {}

    void* mapping_;
    std::size_t length_;
    const void* bytes_;
};

// An open file of the OS. Reads and writes name their position, so the stream on top keeps
// the one current position and no seek is ever sent to the OS.
class OsFile {
public:
    // Both raise Error("Cannot open file \"<full path>\". <reason>") or "Cannot create file ...".
    static OsFile OpenRead(const std::string& path);
    static OsFile Create(const std::string& path);

    // Opens the file for reading when one exists under this name: nothing when the name is
    // missing or names a folder, the open error when a file is there but cannot be read.
    static std::optional<OsFile> OpenReadIfFile(const std::string& path);

    OsFile(OsFile&& other) noexcept;
    OsFile& operator=(OsFile&& other) noexcept;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;
    ~OsFile();

    // Bytes transferred, 0 at the end of the file, -1 when the OS reports a failure.
    int64_t ReadAt(void* buffer, int64_t count, int64_t position);
    int64_t WriteAt(const void* buffer, int64_t count, int64_t position);
    // A file opened for reading is only read by this program: where the OS reports the size
    // when the file is opened, that size is kept instead of asked again for every transfer.
    int64_t Size() const;

    // Copies up to `count` bytes of `source` from `sourcePosition` to this file at `position`
    // inside the OS, without the bytes passing through the program. Bytes copied, 0 at the end
    // of the source, -1 when the OS cannot copy between these files (the caller then moves the
    // bytes itself).
    int64_t CopyRangeFrom(OsFile& source, int64_t sourcePosition, int64_t count, int64_t position);

    // Maps `count` bytes from `position` and has the OS read them in. Nothing when the range
    // does not lie whole inside the file, or the OS cannot map it or read all of it.
    std::optional<FileView> MapRange(int64_t position, int64_t count) const;

private:
    explicit OsFile(intptr_t handle, int64_t sizeAtOpen = -1) : handle_(handle), sizeAtOpen_(sizeAtOpen) {}
    void Close() noexcept;

    intptr_t handle_;
    int64_t sizeAtOpen_;  // -1: ask the OS
};

}  // namespace kestrin::platform
