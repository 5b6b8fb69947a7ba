#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrin::platform {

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

private:
    explicit OsFile(intptr_t handle, int64_t sizeAtOpen = -1) : handle_(handle), sizeAtOpen_(sizeAtOpen) {}
    void Close() noexcept;

    intptr_t handle_;
    int64_t sizeAtOpen_;  // -1: ask the OS
};

}  // namespace kestrin::platform
