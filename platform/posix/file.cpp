#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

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
        const ssize_t done = ::pread(static_cast<int>(handle_), buffer, static_cast<size_t>(std::min(count, MaxTransfer)),
                                     static_cast<off_t>(position));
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

// Written straight from a mapping of the source, the bytes are copied once rather than twice.
int64_t OsFile::CopyRangeFrom(OsFile& source, int64_t sourcePosition, int64_t count, int64_t position) {
    if (sourcePosition < 0 || position < 0 || count < MappedMinimum || count > source.Size() - sourcePosition) return -1;
    const int64_t pageSize = ::sysconf(_SC_PAGESIZE);
    int64_t written = 0;
    while (written < count) {
        const int64_t at = position + written;
        const int64_t piece = std::min(count - written, RoundDown(at + WriteBoundary, WriteBoundary) - at);
        const int64_t from = sourcePosition + written;
        const int64_t start = RoundDown(from, pageSize);
        const Mapping mapping(static_cast<int>(source.handle_), start, from + piece - start);
        const uint8_t* bytes = mapping.ReadIn(from - start, piece);
        if (bytes == nullptr) break;
        const int64_t done = WriteAt(bytes, piece, at);
        if (done <= 0) break;
        written += done;
    }
    return written > 0 ? written : -1;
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
        if (::linkat(AT_FDCWD, DescriptorPath(file.handle_).c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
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
            if (::linkat(AT_FDCWD, DescriptorPath(file.handle_).c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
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
