#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/filesystem.h"
#include "platform/posix/native_path.h"

namespace kestrin::platform {

namespace {

[[noreturn]] void RaiseFileError(const char* what, const std::string& path, int error) {
    throw Error(std::string(what) + " \"" + FullPath(path) + "\". " + std::strerror(error));
}

// Each call moves at most this much, well inside what every POSIX system accepts at once.
constexpr int64_t MaxTransfer = int64_t{1} << 30;

// Mappings start and end on the file's 2 MiB boundaries where the file allows: the OS keeps a
// file read through in pages that large, and maps such a page whole only where the mapping
// holds all of it.
constexpr int64_t MapAlignment = int64_t{2} << 20;

int64_t RoundDown(int64_t value, int64_t unit) { return value / unit * unit; }

}  // namespace

namespace {

// Opens the path for reading; -1 with errno set when the OS refuses.
int OpenForReading(const std::string& path) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come.
    return ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace

OsFile OsFile::OpenRead(const std::string& path) {
    const int fd = OpenForReading(path);
    if (fd < 0) RaiseFileError("Cannot open file", path, errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0) return OsFile(fd);
    OsFile file(fd, status.st_size);
    // A folder or a device opens on POSIX but is no file to read.
    if (!S_ISREG(status.st_mode)) RaiseFileError("Cannot open file", path, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    return file;
}

std::optional<OsFile> OsFile::OpenReadIfFile(const std::string& path) {
    const int fd = OpenForReading(path);
    if (fd < 0) {
        const int error = errno;
        // Only the open tells a file that cannot be read from a name that holds no file.
        if (!FileExists(path)) return std::nullopt;
        RaiseFileError("Cannot open file", path, error);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) return OsFile(fd);
    OsFile file(fd, status.st_size);
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    return file;
}

OsFile OsFile::Create(const std::string& path) {
    const int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) RaiseFileError("Cannot create file", path, errno);
    return OsFile(fd);
}

OsFile::OsFile(OsFile&& other) noexcept : handle_(other.handle_), sizeAtOpen_(other.sizeAtOpen_) { other.handle_ = -1; }

OsFile& OsFile::operator=(OsFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        sizeAtOpen_ = other.sizeAtOpen_;
        other.handle_ = -1;
    }
    return *this;
}

OsFile::~OsFile() { Close(); }

void OsFile::Close() noexcept {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
}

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

int64_t OsFile::CopyRangeFrom(OsFile& source, int64_t sourcePosition, int64_t count, int64_t position) {
    auto from = static_cast<off_t>(sourcePosition);
    auto to = static_cast<off_t>(position);
    for (;;) {
        const ssize_t done = ::copy_file_range(static_cast<int>(source.handle_), &from, static_cast<int>(handle_), &to,
                                               static_cast<size_t>(std::min(count, MaxTransfer)), 0);
        if (done >= 0 || errno != EINTR) return done;
    }
}

std::optional<FileView> OsFile::MapRange(int64_t position, int64_t count) const {
    const int64_t size = Size();
    if (position < 0 || count <= 0 || count > size - position) return std::nullopt;
    const int64_t start = RoundDown(position, MapAlignment);
    const int64_t end = std::min(size, RoundDown(position + count + MapAlignment - 1, MapAlignment));
    const auto length = static_cast<std::size_t>(end - start);
    void* mapping = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, static_cast<int>(handle_), static_cast<off_t>(start));
    if (mapping == MAP_FAILED) return std::nullopt;
    auto* first = static_cast<uint8_t*>(mapping);
    FileView view(mapping, length, first + (position - start));
    // Reading the range in now turns a page the OS cannot read into a refusal here, before any
    // byte of it is written anywhere.
    const int64_t firstPage = RoundDown(position - start, ::sysconf(_SC_PAGESIZE));
    const auto populated = static_cast<std::size_t>(position + count - start - firstPage);
    if (::madvise(first + firstPage, populated, MADV_POPULATE_READ) != 0) return std::nullopt;
    return view;
}

FileView::~FileView() {
    if (mapping_ != nullptr) ::munmap(mapping_, length_);
}

int64_t OsFile::Size() const {
    if (sizeAtOpen_ >= 0) return sizeAtOpen_;
    struct stat status {};
    if (::fstat(static_cast<int>(handle_), &status) != 0) return 0;
    return status.st_size;
}

}  // namespace kestrin::platform
