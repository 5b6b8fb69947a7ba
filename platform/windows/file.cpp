#include <algorithm>

#include "platform/error.h"
#include "platform/file.h"
#include "platform/filesystem.h"
#include "platform/os_error.h"
#include "platform/windows/native.h"

namespace kestrin::platform {

namespace {

[[noreturn]] void RaiseOsError(FileAction action, const std::string& path, DWORD error) {
    ::SetLastError(error);
    RaiseLastOsError(action, path);
}

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// A new file only, nothing at the name followed. Others may remove it while it is written: the
// interrupt handler removes a half-written file before the process ends.
HANDLE OpenNew(const std::wstring& apiPath) {
    return ::CreateFileW(apiPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// ReadFile and WriteFile take a 32-bit count.
DWORD TransferSize(int64_t count, int64_t most) { return static_cast<DWORD>(std::clamp<int64_t>(count, 0, most)); }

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
    // Others may read the file too, but not change, move or remove it while it is read: no
    // output of this run can then be created over the archive. A folder is refused here, as the
    // OS opens one only for backup.
    const HANDLE handle = ::CreateFileW(win::ApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) RaiseLastOsError(FileAction::Open, path);
    return OsFile(reinterpret_cast<intptr_t>(handle));
}

std::optional<OsFile> OsFile::OpenReadIfFile(const std::string& path) {
    // A link (a reparse point) is opened as itself and never followed: what it leads to may lie
    // anywhere, a private file among others. A folder opens only for backup.
    const HANDLE handle = ::CreateFileW(win::ApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        RaiseOsError(FileAction::Open, path, error);
    }
    OsFile file(reinterpret_cast<intptr_t>(handle));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) RaiseLastOsError(FileAction::Open, path);
    if ((information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return std::nullopt;
    return file;
}

OsFile OsFile::CreateReplacing(const std::string& path) {
    const std::wstring name = win::ApiPath(path);
    // DeleteFileW removes a link itself, never its target, and refuses a folder.
    if (!::DeleteFileW(name.c_str())) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) RaiseOsError(FileAction::Create, path, error);
    }
    const HANDLE handle = OpenNew(name);
    if (handle == INVALID_HANDLE_VALUE) RaiseLastOsError(FileAction::Create, path);
    return OsFile(reinterpret_cast<intptr_t>(handle));
}

// A new file takes the access rules of its folder, as every file there does.
void OsFile::TakePermissionsOf(const OsFile&) {}

std::optional<OsFile> OsFile::CreateNewIfFree(const std::string& path, const std::string& target, const OsFile*) {
    const HANDLE handle = OpenNew(win::ApiPath(path));
    if (handle != INVALID_HANDLE_VALUE) return OsFile(reinterpret_cast<intptr_t>(handle));
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS) return std::nullopt;
    RaiseOsError(FileAction::Create, target, error);
}

bool OsFile::CloseHandle(intptr_t handle) noexcept { return ::CloseHandle(AsHandle(handle)) != 0; }

int64_t OsFile::ReadAt(void* buffer, int64_t count, int64_t position) {
    OVERLAPPED overlapped = At(position);
    DWORD done = 0;
    if (::ReadFile(AsHandle(handle_), buffer, TransferSize(count, MaxTransfer), &done, &overlapped)) return done;
    // A read that starts at or past the end reports the end of the file as a failure.
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

int64_t OsFile::WriteAt(const void* buffer, int64_t count, int64_t position) {
    OVERLAPPED overlapped = At(position);
    DWORD done = 0;
    if (!::WriteFile(AsHandle(handle_), buffer, TransferSize(count, MaxTransfer), &done, &overlapped)) return -1;
    return done;
}

// Windows copies whole files, not ranges between open ones: the caller moves the bytes itself.
int64_t OsFile::CopyRangeFrom(OsFile&, int64_t, int64_t, int64_t) { return -1; }

namespace {

// The volume and the file's number on it name one file, whatever path leads there.
bool IdentityOf(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information) {
    return ::GetFileInformationByHandle(handle, &information) != 0;
}

}  // namespace

bool OsFile::IsNamedBy(const std::string& path) const {
    BY_HANDLE_FILE_INFORMATION open{};
    if (!IdentityOf(AsHandle(handle_), open)) return false;
    // Opened for no access, a file that others keep open still tells who it is.
    const HANDLE named = ::CreateFileW(win::ApiPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                       nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION other{};
    const bool same = IdentityOf(named, other) && other.dwVolumeSerialNumber == open.dwVolumeSerialNumber &&
                      other.nFileIndexHigh == open.nFileIndexHigh && other.nFileIndexLow == open.nFileIndexLow;
    ::CloseHandle(named);
    return same;
}

int64_t OsFile::Size() const { return CurrentSize(); }

int64_t OsFile::CurrentSize() const {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(AsHandle(handle_), &size)) return 0;
    return size.QuadPart;
}

namespace {

// Whether another program holds the file open without letting it be removed or replaced: a
// rename over it is then refused as if access were denied.
bool HeldByAnotherProgram(const std::string& path) {
    const HANDLE handle = ::CreateFileW(win::ApiPath(path).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return false;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

// Windows has no unnamed files: the file is written under a temporary name.
std::pair<OsFile, PendingName> PendingName::Create(std::string target, const OsFile* permissionsOf) {
    // No interrupt finds the temporary before it is registered for removal.
    const InterruptsHeld held;
    auto [file, temporary] = CreateTemporaryBeside(target, permissionsOf);
    return {std::move(file), PendingName(std::move(target), std::move(temporary))};
}

bool PendingName::PutInPlace(OsFile& file, const OsFile* spare) {
    if (!file.Close()) RaiseLastOsError(FileAction::Write, target_);
    const std::wstring temporary = win::ApiPath(temporary_);
    const std::wstring target = win::ApiPath(target_);
    if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        placed_ = true;
        unfinished_.reset();
        return true;
    }
    const DWORD error = ::GetLastError();
    // The archive being read is held against removal, so a name that is the archive fails here.
    if (spare != nullptr && spare->IsNamedBy(target_)) {
        Discard();
        return false;
    }
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
        if (ReplaceHeldFile()) return true;
        if (HeldByAnotherProgram(target_)) RaiseOsError(FileAction::Create, target_, ERROR_SHARING_VIOLATION);
    }
    RaiseOsError(FileAction::Create, target_, error);
}

// A file that another program holds open is not replaced by a rename, even where that program
// lets it be removed: removing it would only mark it, its name taken until the program lets go.
// It can be moved aside, though, under a name of its own, and removed there.
bool PendingName::ReplaceHeldFile() {
    const std::wstring target = win::ApiPath(target_);
    // A folder or a read-only file refuses the rename for itself, and stays.
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
        return false;
    const std::wstring asidePath = win::ApiPath(TemporaryNameBeside(target_));
    if (!::MoveFileExW(target.c_str(), asidePath.c_str(), 0)) return false;
    if (!::MoveFileExW(win::ApiPath(temporary_).c_str(), target.c_str(), 0)) {
        const DWORD error = ::GetLastError();
        ::MoveFileExW(asidePath.c_str(), target.c_str(), 0);
        RaiseOsError(FileAction::Create, target_, error);
    }
    placed_ = true;
    unfinished_.reset();
    // Gone once the other program lets go of it.
    ::DeleteFileW(asidePath.c_str());
    return true;
}

}  // namespace kestrin::platform
