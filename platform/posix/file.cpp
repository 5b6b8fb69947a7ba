#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/block_ranges.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/filesystem.h"
#include "platform/os_error.h"
#include "platform/paths.h"

namespace kestrin::platform {

namespace {

// Smaller ranges are read and written: mapping them costs more than the copy it saves.
constexpr int64_t MappedMinimum = int64_t{1} << 20;
// A copy maps, writes and unmaps its source a piece at a time, each piece ending on these
// boundaries of the destination (measured faster): the mapped pages count as the program's
// memory only while their piece is written.
constexpr int64_t WriteBoundary = int64_t{256} << 10;

int64_t RoundDown(int64_t value, int64_t unit) { return value / unit * unit; }

// A read-only mapping of a file's bytes, unmapped when it goes.
class Mapping {
public:
    Mapping(int fd, int64_t start, int64_t length)
        : length_(static_cast<std::size_t>(length)),
          bytes_(::mmap(nullptr, length_, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(start))) {}
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() {
        if (bytes_ != MAP_FAILED) ::munmap(bytes_, length_);
    }

    // The bytes from `offset` on, read in by the OS: nothing when it cannot map or read them,
    // so that a page it cannot read fails a plain read later instead of stopping the program.
    const uint8_t* ReadIn(int64_t offset, int64_t count) const {
        if (bytes_ == MAP_FAILED) return nullptr;
        auto* first = static_cast<uint8_t*>(bytes_);
        const int64_t page = RoundDown(offset, ::sysconf(_SC_PAGESIZE));
        if (::madvise(first + page, static_cast<std::size_t>(offset + count - page), MADV_POPULATE_READ) != 0)
            return nullptr;
        return first + offset;
    }

private:
    std::size_t length_;
    void* bytes_;
};

// Written straight from a mapping of the source, the bytes are copied once rather than twice.
int64_t CopyMapped(OsFile& target, int source, int64_t sourcePosition, int64_t count, int64_t position) {
    const int64_t pageSize = ::sysconf(_SC_PAGESIZE);
    int64_t written = 0;
    while (written < count) {
        const int64_t at = position + written;
        const int64_t piece = std::min(count - written, RoundDown(at + WriteBoundary, WriteBoundary) - at);
        const int64_t from = sourcePosition + written;
        const int64_t start = RoundDown(from, pageSize);
        const Mapping mapping(source, start, from + piece - start);
        const uint8_t* bytes = mapping.ReadIn(from - start, piece);
        if (bytes == nullptr) break;
        const int64_t done = target.WriteAt(bytes, piece, at);
        if (done <= 0) break;
        written += done;
    }
    return written > 0 ? written : -1;
}

// A file that stores fewer blocks than its size needs has holes. One that stores them all, the
// common case, is not searched for them.
bool HasHoles(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && int64_t{status.st_blocks} * 512 < status.st_size;
}

// The file's block size (st_blksize: the file system's block or a multiple of it, so that
// whatever is aligned to it suits FICLONERANGE and the holes) and its size.
bool ReadBlocks(int fd, TargetBlocks& blocks) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return false;
    blocks.blockSize = status.st_blksize;
    blocks.end = status.st_size;
    return true;
}

// The source's stretch from `from` of at most `limit` bytes: data up to its next hole, or a
// hole up to its next data. What the OS cannot tell is data: copied, it is never wrong.
SourceRun NextRun(int fd, bool holesSought, int64_t from, int64_t to, int64_t limit) {
    SourceRun run{RunKind::Data, from, to, limit};
    if (!holesSought) return run;
    const off_t hole = ::lseek(fd, static_cast<off_t>(from), SEEK_HOLE);
    if (hole < 0) return run;
    if (hole > from) {
        run.length = std::min<int64_t>(hole - from, limit);
        return run;
    }
    // No data behind the hole (ENXIO): it runs to the end of the file.
    const off_t data = ::lseek(fd, static_cast<off_t>(from), SEEK_DATA);
    if (data < 0 ? errno != ENXIO : data <= from) return run;
    run.kind = RunKind::Hole;
    run.length = data < 0 ? limit : std::min<int64_t>(data - from, limit);
    return run;
}

// The target takes the source's blocks (XFS, btrfs); false with errno set when the file system
// refuses.
bool ShareBlocks(int target, int source, int64_t sourcePosition, int64_t count, int64_t position) {
    file_clone_range range{};
    range.src_fd = source;
    range.src_offset = static_cast<uint64_t>(sourcePosition);
    range.src_length = static_cast<uint64_t>(count);
    range.dest_offset = static_cast<uint64_t>(position);
    return ::ioctl(target, FICLONERANGE, &range) == 0;
}

// Opens the path for reading; -1 with errno set when the OS refuses.
int OpenForReading(const std::string& path) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

// Any new file is readable and writable by all, the umask applied.
constexpr mode_t NewFileMode = 0666;
// Nobody but the owner can open a file created with these, not even before its own bits are set.
constexpr mode_t PrivateMode = 0600;
constexpr mode_t PermissionBits = 0777;

// A new file only: nothing that stands at the name, a link least of all, is written through.
int OpenNew(const std::string& path, mode_t mode = NewFileMode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// The permission bits of an open file; none when the OS does not tell.
mode_t PermissionsOf(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? status.st_mode & PermissionBits : 0;
}

}  // namespace

OsFile OsFile::OpenRead(const std::string& path) {
    const int fd = OpenForReading(path);
    if (fd < 0) RaiseLastOsError(FileAction::Open, path);
    struct stat status {};
    if (::fstat(fd, &status) != 0) return OsFile(fd);
    OsFile file(fd, status.st_size);
    // A folder or a device opens on POSIX but is no file to read.
    if (!S_ISREG(status.st_mode)) {
        SetLastOsError(S_ISDIR(status.st_mode) ? OsRefusal::IsAFolder : OsRefusal::NotAFile);
        RaiseLastOsError(FileAction::Open, path);
    }
    return file;
}

std::optional<OsFile> OsFile::OpenReadIfFile(const std::string& path) {
    // A link is never followed: what it leads to may lie anywhere, a private file among others.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        // No such name, a file where a folder would be, a link, a socket: no file here.
        // Anything else, such as a folder that cannot be searched, would pass a file unread for a
        // missing one.
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == ENXIO) return std::nullopt;
        RaiseLastOsError(FileAction::Open, path);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) return OsFile(fd);
    OsFile file(fd, status.st_size);
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    return file;
}

OsFile OsFile::CreateReplacing(const std::string& path) {
    // Unlinking a folder fails (EISDIR), and that is the error the user sees.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) RaiseLastOsError(FileAction::Create, path);
    const int fd = OpenNew(path);
    if (fd < 0) RaiseLastOsError(FileAction::Create, path);
    return OsFile(fd);
}

std::optional<OsFile> OsFile::CreateNewIfFree(const std::string& path, const std::string& target,
                                              const OsFile* permissionsOf) {
    const int fd = OpenNew(path, permissionsOf ? PrivateMode : NewFileMode);
    if (fd < 0) {
        if (errno == EEXIST) return std::nullopt;
        RaiseLastOsError(FileAction::Create, target);
    }
    OsFile file(fd);
    if (permissionsOf) file.TakePermissionsOf(*permissionsOf);
    return file;
}

// The exact bits, the umask not applied: a copy of a file is as open as the file.
void OsFile::TakePermissionsOf(const OsFile& other) {
    ::fchmod(static_cast<int>(handle_), PermissionsOf(static_cast<int>(other.handle_)));
}

// The descriptor is gone whatever close reports, EINTR included.
bool OsFile::CloseHandle(intptr_t handle) noexcept { return ::close(static_cast<int>(handle)) == 0; }

int64_t OsFile::ReadAt(void* buffer, int64_t count, int64_t position) {
    for (;;) {
        const ssize_t done = ::pread(static_cast<int>(handle_), buffer,
                                     static_cast<size_t>(std::min(count, MaxTransfer)), static_cast<off_t>(position));
        if (done >= 0 || errno != EINTR) return done;
    }
}

int64_t OsFile::WriteAt(const void* buffer, int64_t count, int64_t position) {
    for (;;) {
        const ssize_t done = ::pwrite(static_cast<int>(handle_), buffer,
                                      static_cast<size_t>(std::min(count, MaxTransfer)), static_cast<off_t>(position));
        if (done >= 0 || errno != EINTR) return done;
    }
}

// One copy run after run of the source, each part shared, left unwritten or copied.
class OsFile::RangeCopy {
public:
    RangeCopy(OsFile& target, OsFile& source, int64_t sourcePosition, int64_t position, const TargetBlocks& blocks)
        : target_(target), source_(source), sourcePosition_(sourcePosition), position_(position), blocks_(blocks) {}

    // What CopyRangeFrom returns.
    int64_t Copy(int64_t count, bool holesSought) {
        const int from = static_cast<int>(source_.handle_);
        while (done_ < count) {
            const SourceRun run = NextRun(from, holesSought, sourcePosition_ + done_, position_ + done_, count - done_);
            for (const RunPart& part : SplitRun(run, blocks_)) {
                const int64_t moved = std::max<int64_t>(Move(part), 0);
                done_ += moved;
                if (moved > 0 && part.move != PartMove::Leave) written_ = done_;
                if (moved < part.length) return Sized();
            }
        }
        return Sized();
    }

private:
    // The bytes of the part, at the end of those done, that reached the file or were left.
    int64_t Move(const RunPart& part) {
        const int64_t from = sourcePosition_ + done_;
        const int64_t at = position_ + done_;
        switch (part.move) {
            case PartMove::Leave: return part.length;
            case PartMove::Share:
                if (ShareBlocks(static_cast<int>(target_.handle_), static_cast<int>(source_.handle_), from, part.length,
                                at)) {
                    target_.sharing_ = Sharing::Shared;
                    return part.length;
                }
                Refused();
                break;
            case PartMove::Copy: break;
        }
        if (part.length < MappedMinimum) return target_.CopyThroughBuffer(source_, from, part.length, at);
        return CopyMapped(target_, static_cast<int>(source_.handle_), from, part.length, at);
    }

    // A file system that shares no blocks refuses every file; another refusal (another file
    // system, a range it will not take) concerns this source.
    void Refused() {
        if (errno == EOPNOTSUPP || errno == ENOTTY) target_.sharing_ = Sharing::Refused;
        source_.sharing_ = Sharing::Refused;
        blocks_.mayShare = false;
    }

    // A hole left at the end gives the file the size that no write gave it.
    int64_t Sized() {
        const int target = static_cast<int>(target_.handle_);
        if (done_ > written_ && ::ftruncate(target, static_cast<off_t>(position_ + done_)) != 0) done_ = written_;
        return done_ > 0 ? done_ : -1;
    }

    OsFile& target_;
    OsFile& source_;
    int64_t sourcePosition_;
    int64_t position_;
    TargetBlocks blocks_;
    int64_t done_ = 0;
    int64_t written_ = 0;  // the end of what reached the file
};

int64_t OsFile::CopyRangeFrom(OsFile& source, int64_t sourcePosition, int64_t count, int64_t position) {
    if (sourcePosition < 0 || position < 0 || count <= 0 || count > source.Size() - sourcePosition) return -1;
    const int from = static_cast<int>(source.handle_);
    const bool holesSought = count >= SharingMinimum && HasHoles(from);
    TargetBlocks blocks;
    blocks.mayShare = count >= SharingMinimum && MayShareWith(source);
    if ((blocks.mayShare || holesSought) && ReadBlocks(static_cast<int>(handle_), blocks))
        return RangeCopy(*this, source, sourcePosition, position, blocks).Copy(count, holesSought);
    return count < MappedMinimum ? -1 : CopyMapped(*this, from, sourcePosition, count, position);
}

bool OsFile::IsNamedBy(const std::string& path) const {
    struct stat open {};
    struct stat named {};
    return ::fstat(static_cast<int>(handle_), &open) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

int64_t OsFile::Size() const { return sizeAtOpen_ >= 0 ? sizeAtOpen_ : CurrentSize(); }

int64_t OsFile::CurrentSize() const {
    struct stat status {};
    if (::fstat(static_cast<int>(handle_), &status) != 0) return 0;
    return status.st_size;
}

namespace {

// A file system without unnamed files refuses them in one of these ways, an older kernel taking
// the request for a folder.
bool RefusesUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// An unnamed file is given its name through its descriptor's path in /proc, which a mount
// namespace may lack: then the file is written under a temporary name instead.
bool CanNameUnnamedFiles() {
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    return procMounted;
}

std::string DescriptorPath(intptr_t handle) { return "/proc/self/fd/" + std::to_string(handle); }

}  // namespace

std::pair<OsFile, PendingName> PendingName::Create(std::string target, const OsFile* permissionsOf) {
    if (CanNameUnnamedFiles()) {
        const std::string folder = FolderPart(target);
        const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                              permissionsOf ? PrivateMode : NewFileMode);
        if (fd >= 0) {
            OsFile file(fd);
            if (permissionsOf) file.TakePermissionsOf(*permissionsOf);
            return {std::move(file), PendingName(std::move(target), {})};
        }
        if (!RefusesUnnamedFiles(errno)) RaiseLastOsError(FileAction::Create, target);
    }
    // No interrupt finds the temporary before it is registered for removal.
    const InterruptsHeld held;
    auto [file, temporary] = CreateTemporaryBeside(target, permissionsOf);
    return {std::move(file), PendingName(std::move(target), std::move(temporary))};
}

bool PendingName::PutInPlace(OsFile& file, const OsFile* spare) {
    if (temporary_.empty()) {
        // Most names are new: one link puts the file there.
        if (::linkat(AT_FDCWD, DescriptorPath(file.handle_).c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            placed_ = true;
            if (file.Close()) return true;
            // The bytes did not all arrive: the file must not keep the name.
            FileFailure failure = LastOsFailure();
            ::unlink(target_.c_str());
            throw FileError(FileAction::Write, FullPath(target_), std::move(failure));
        }
        if (errno != EEXIST) RaiseLastOsError(FileAction::Create, target_);
        if (spare != nullptr && spare->IsNamedBy(target_)) return false;
        // Only a taken name costs a name of the file's own, then the rename over it.
        const InterruptsHeld held;
        for (;;) {
            std::string temporary = TemporaryNameBeside(target_);
            if (::linkat(AT_FDCWD, DescriptorPath(file.handle_).c_str(), AT_FDCWD, temporary.c_str(),
                         AT_SYMLINK_FOLLOW) == 0) {
                temporary_ = std::move(temporary);
                unfinished_.emplace(temporary_);
                break;
            }
            if (errno != EEXIST) RaiseLastOsError(FileAction::Create, target_);
        }
        spare = nullptr;
    }
    if (!file.Close()) RaiseLastOsError(FileAction::Write, target_);
    if (spare != nullptr) {
        if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
            placed_ = true;
            unfinished_.reset();
            return true;
        }
        // A file system without the exclusive rename, or a taken name, is looked at.
        if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) RaiseLastOsError(FileAction::Create, target_);
        if (spare->IsNamedBy(target_)) {
            Discard();
            return false;
        }
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) RaiseLastOsError(FileAction::Create, target_);
    placed_ = true;
    unfinished_.reset();
    return true;
}

}  // namespace kestrin::platform
