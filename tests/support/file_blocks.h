#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "fixtures/temp_folder.h"

// How files lie in their file system's blocks, on Linux.
namespace kestrin::test {

// A file system that shares blocks between files: XFS with reflinks in an image of its own,
// loop-mounted while the object lives. The loop device is set up by mount(8) to go with the
// unmount. Making one needs root and mkfs.xfs; when it cannot be made, Unavailable() says why.
class SharingVolume {
public:
    SharingVolume();
    SharingVolume(const SharingVolume&) = delete;
    SharingVolume& operator=(const SharingVolume&) = delete;
    ~SharingVolume();

    const std::optional<std::string>& Unavailable() const { return unavailable_; }
    // The mounted file system's top folder.
    const std::filesystem::path& Path() const { return mountPoint_; }
    std::string operator/(const std::string& name) const { return (mountPoint_ / name).string(); }

private:
    TempFolder folder_;  // the image and the mount point; removed after the unmount
    std::filesystem::path mountPoint_;
    bool mounted_ = false;
    std::optional<std::string> unavailable_;
};

// The bytes of the file's range [offset, offset + length) that lie in extents the file system
// reports as shared with another file (FIEMAP_EXTENT_SHARED).
int64_t SharedBytes(const std::filesystem::path& file, int64_t offset, int64_t length);

// The bytes the file stores on disk: far below its size when it has holes.
int64_t StoredBytes(const std::filesystem::path& file);

}  // namespace kestrin::test
