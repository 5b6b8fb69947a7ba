/*
 * Linux-only test helpers that look at how files are stored in their file system's blocks.
 * SharingVolume makes a sparse image file in a temporary folder, formats it as XFS with reflinks
 * and loop-mounts it. When any of these steps is impossible it records the reason in unavailable_
 * instead of throwing. SharedBytes walks a file's FIEMAP extents to count the bytes in shared
 * extents, and StoredBytes reads the allocated size from stat.
 */
#include "tests/support/file_blocks.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "tests/support/process.h"

namespace kestrin::test {

namespace {

// Large enough for the smallest XFS that mkfs.xfs makes (300 MiB); stored sparse, a few MiB.
constexpr int64_t ImageSize = int64_t{512} << 20;

// Runs a shell command with the system folders on its path; its output, standard error
// included, when it fails.
std::optional<std::string> Failure(const std::string& command, const std::filesystem::path& folder) {
    // Merging standard error into the output puts the tool's own complaint into the failure text.
    const auto result = RunProcess("/bin/sh", {"-c", "PATH=/usr/sbin:/sbin:$PATH; " + command + " 2>&1"}, folder);
    if (result.status == 0) return std::nullopt;
    std::string text = command + " failed:";
    for (const auto& line : result.lines) text += " " + line;
    return text;
}

}  // namespace

SharingVolume::SharingVolume() : mountPoint_(folder_.Path() / "mnt") {
    if (::geteuid() != 0) {
        unavailable_ = "mounting a file system needs root";
        return;
    }
    // command -v exits non-zero when the tool is absent, so a non-empty result means mkfs.xfs
    // cannot be found.
    if (Failure("command -v mkfs.xfs", folder_.Path())) {
        unavailable_ = "mkfs.xfs is not installed (xfsprogs)";
        return;
    }
    std::filesystem::create_directory(mountPoint_);
    WriteFileBytes(folder_.Path() / "image", {});
    // Growing an empty file this way leaves it sparse, so the 512 MiB image takes little real
    // space.
    std::filesystem::resize_file(folder_.Path() / "image", static_cast<std::uintmax_t>(ImageSize));
    unavailable_ = Failure("mkfs.xfs -q -m reflink=1 image", folder_.Path());
    // The mount is tried only after mkfs succeeded. mounted_ is set only when both succeeded, so
    // the destructor unmounts only a real mount.
    if (!unavailable_) unavailable_ = Failure("mount -t xfs -o loop image mnt", folder_.Path());
    mounted_ = !unavailable_;
}

// A lazy unmount as the last resort: the TempFolder's removal must not meet a busy mount.
SharingVolume::~SharingVolume() {
    // The lazy unmount is tried only after a plain unmount has failed.
    if (mounted_ && Failure("umount mnt", folder_.Path())) Failure("umount -l mnt", folder_.Path());
}

int64_t SharedBytes(const std::filesystem::path& file, int64_t offset, int64_t length) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + file.string());
    constexpr std::size_t Extents = 64;
    std::vector<uint8_t> buffer(sizeof(fiemap) + Extents * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(buffer.data());
    int64_t shared = 0;
    const int64_t end = offset + length;
    // Each ioctl returns up to 64 extents. The cursor then advances to the end of the furthest
    // extent seen, clipped to the range end, and the next call asks from there.
    for (int64_t at = offset; at < end;) {
        // The request is cleared before every call because the kernel fills the count and the
        // extent array in place.
        std::fill(buffer.begin(), buffer.end(), uint8_t{0});
        map->fm_start = static_cast<uint64_t>(at);
        map->fm_length = static_cast<uint64_t>(end - at);
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = Extents;
        // A failing ioctl, or no extents left because the rest of the range is a hole, ends the
        // walk with the bytes counted so far.
        if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0) break;
        const int64_t before = at;
        for (uint32_t i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent& extent = map->fm_extents[i];
            const int64_t from = std::max(at, static_cast<int64_t>(extent.fe_logical));
            const int64_t to = std::min(end, static_cast<int64_t>(extent.fe_logical + extent.fe_length));
            // Only the overlap with the asked range counts. For example, a shared extent at 0 of
            // 8192 bytes, with a range from 4096 of length 8192, adds 8192 - 4096 = 4096 bytes.
            if ((extent.fe_flags & FIEMAP_EXTENT_SHARED) != 0 && to > from) shared += to - from;
            at = std::max(at, to);
        }
        // The walk stops when the cursor made no progress, which prevents an endless loop, or when
        // the last extent carries FIEMAP_EXTENT_LAST.
        if (at == before || (map->fm_extents[map->fm_mapped_extents - 1].fe_flags & FIEMAP_EXTENT_LAST) != 0) break;
    }
    ::close(fd);
    return shared;
}

int64_t StoredBytes(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) throw std::runtime_error("cannot look at " + file.string());
    // st_blocks counts 512-byte units, whatever the file system's own block size.
    return int64_t{status.st_blocks} * 512;
}

}  // namespace kestrin::test
