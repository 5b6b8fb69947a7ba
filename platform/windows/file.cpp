#include <algorithm>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/filesystem.h"
#include "platform/windows/native.h"

namespace kestrin::platform {

namespace {

constexpr intptr_t NoHandle = -1;

[[noreturn]] void RaiseFileError(const char* what, const std::string& path, DWORD error) {
    throw Error(std::string(what) + " \"" + win::DisplayPath(win::FullPathOf(path)) + "\". " + win::SystemMessage(error));
}

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// ReadFile and WriteFile take a 32-bit count; larger transfers come back short and the stream
// asks again.
constexpr int64_t MaxTransfer = int64_t{1} << 30;

DWORD TransferSize(int64_t count) { return static_cast<DWORD>(std::clamp<int64_t>(count, 0, MaxTransfer)); }

// A synchronous handle given an OVERLAPPED structure reads and writes at its offset: the
// position travels with each call and no seek is sent.
OVERLAPPED At(int64_t position) {
    OVERLAPPED overlapped{};
    const auto offset = static_cast<uint64_t>(position);
    overlapped.Offset = static_cast<DWORD>(offset);
    overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return overlapped;
}

}  // namespace

OsFile OsFile::OpenRead(const std::string& path) {
    // Others may go on reading and writing the file: an archive another program keeps open
    // can still be read. A folder is refused here, as the OS opens one only for backup.
    const HANDLE handle = ::CreateFileW(win::ApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) RaiseFileError("Cannot open file", path, ::GetLastError());
    return OsFile(reinterpret_cast<intptr_t>(handle));
}

std::optional<OsFile> OsFile::OpenReadIfFile(const std::string& path) {
    if (!FileExists(path)) return std::nullopt;
    return OpenRead(path);
}

OsFile OsFile::Create(const std::string& path) {
    const HANDLE handle = ::CreateFileW(win::ApiPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) RaiseFileError("Cannot create file", path, ::GetLastError());
    return OsFile(reinterpret_cast<intptr_t>(handle));
}

OsFile::OsFile(OsFile&& other) noexcept : handle_(other.handle_), sizeAtOpen_(other.sizeAtOpen_) {
    other.handle_ = NoHandle;
}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        sizeAtOpen_ = other.sizeAtOpen_;
        other.handle_ = NoHandle;
    }
    return *this;
}

OsFile::~OsFile() { Close(); }

void OsFile::Close() noexcept {
    if (handle_ != NoHandle) ::CloseHandle(AsHandle(handle_));
    handle_ = NoHandle;
}

int64_t OsFile::ReadAt(void* buffer, int64_t count, int64_t position) {
    OVERLAPPED overlapped = At(position);
    DWORD done = 0;
    if (::ReadFile(AsHandle(handle_), buffer, TransferSize(count), &done, &overlapped)) return done;
    // A read that starts at or past the end reports the end of the file as a failure.
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

int64_t OsFile::WriteAt(const void* buffer, int64_t count, int64_t position) {
    OVERLAPPED overlapped = At(position);
    DWORD done = 0;
    if (!::WriteFile(AsHandle(handle_), buffer, TransferSize(count), &done, &overlapped)) return -1;
    return done;
}

// Windows copies whole files, not ranges between open ones: the stream moves the bytes itself.
int64_t OsFile::CopyRangeFrom(OsFile&, int64_t, int64_t, int64_t) { return -1; }

// Windows is handed its bytes by reads: no range is mapped, and no view ever made.
std::optional<FileView> OsFile::MapRange(int64_t, int64_t) const { return std::nullopt; }

FileView::~FileView() = default;

int64_t OsFile::Size() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(AsHandle(handle_), &size)) return 0;
    return size.QuadPart;
}

}  // namespace kestrin::platform
