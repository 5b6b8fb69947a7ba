#include <windows.h>
#include <winioctl.h>

#include <algorithm>

#include "platform/block_ranges.h"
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
    const HANDLE handle =
        ::CreateFileW(win::ApiPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        RaiseOsError(FileAction::Open, path, error);
    }
    OsFile file(reinterpret_cast<intptr_t>(handle));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) RaiseLastOsError(FileAction::Open, path);
    if ((information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return std::nullopt;
    return file;
}

OsFile OsFile::CreateReplacing(const std::string& path) {
    const std::wstring name = win::ApiPath(path);
    // DeleteFileW removes a link itself, never its target, and refuses a folder.
    if (!::DeleteFileW(name.c_str())) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            RaiseOsError(FileAction::Create, path, error);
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

namespace {

// The Windows SDK's definitions, which MinGW's headers lack: the volume flag of block cloning
// (ReFS, Dev Drive), the cloning request and the request that tells the cluster size.
constexpr DWORD SupportsBlockRefcounting = 0x08000000;  // FILE_SUPPORTS_BLOCK_REFCOUNTING
constexpr DWORD DuplicateExtentsToFile =                // FSCTL_DUPLICATE_EXTENTS_TO_FILE
    CTL_CODE(FILE_DEVICE_FILE_SYSTEM, 209, METHOD_BUFFERED, FILE_WRITE_DATA);
constexpr DWORD GetIntegrityInformation =  // FSCTL_GET_INTEGRITY_INFORMATION
    CTL_CODE(FILE_DEVICE_FILE_SYSTEM, 159, METHOD_BUFFERED, FILE_ANY_ACCESS);

struct DuplicateExtentsData {  // DUPLICATE_EXTENTS_DATA
    HANDLE fileHandle;         // the source, open for reading
    LARGE_INTEGER sourceFileOffset;
    LARGE_INTEGER targetFileOffset;
    LARGE_INTEGER byteCount;
};
static_assert(sizeof(DuplicateExtentsData) == 32);

struct IntegrityInformation {  // FSCTL_GET_INTEGRITY_INFORMATION_BUFFER
    WORD checksumAlgorithm;
    WORD reserved;
    DWORD flags;
    DWORD checksumChunkSizeInBytes;
    DWORD clusterSizeInBytes;
};
static_assert(sizeof(IntegrityInformation) == 16);

// One request clones less than 4 GiB; this is a multiple of every cluster size.
constexpr int64_t MostClonedAtOnce = int64_t{1} << 30;

// The cluster size of the file's volume when it clones blocks between files; 0 when not.
int64_t CloningClusterSize(HANDLE file) {
    DWORD flags = 0;
    if (!::GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) ||
        (flags & SupportsBlockRefcounting) == 0)
        return 0;
    IntegrityInformation information{};
    DWORD returned = 0;
    if (!::DeviceIoControl(file, GetIntegrityInformation, nullptr, 0, &information, sizeof information, &returned,
                           nullptr))
        return 0;
    return information.clusterSizeInBytes;
}

bool SetLength(HANDLE file, int64_t length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = length;
    return ::SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != 0;
}

bool CloneClusters(HANDLE target, HANDLE source, int64_t sourcePosition, int64_t count, int64_t position) {
    for (int64_t done = 0; done < count; done += MostClonedAtOnce) {
        DuplicateExtentsData data{};
        data.fileHandle = source;
        data.sourceFileOffset.QuadPart = sourcePosition + done;
        data.targetFileOffset.QuadPart = position + done;
        data.byteCount.QuadPart = std::min(count - done, MostClonedAtOnce);
        DWORD returned = 0;
        if (!::DeviceIoControl(target, DuplicateExtentsToFile, &data, sizeof data, nullptr, 0, &returned, nullptr))
            return false;
    }
    return true;
}

// The target takes the source's clusters. A volume clones only into the file's current length:
// the file is lengthened first, and given its length back when the volume refuses.
bool ShareClusters(HANDLE target, int64_t targetSize, HANDLE source, int64_t sourcePosition, int64_t count,
                   int64_t position) {
    const bool lengthened = position + count > targetSize;
    if (lengthened && !SetLength(target, position + count)) return false;
    if (CloneClusters(target, source, sourcePosition, count, position)) return true;
    if (lengthened) SetLength(target, targetSize);
    return false;
}

}  // namespace

// One copy whose whole clusters the volume may share: its parts cloned or copied in turn.
class OsFile::RangeCopy {
public:
    RangeCopy(OsFile& target, OsFile& source, int64_t sourcePosition, int64_t position)
        : target_(target), source_(source), sourcePosition_(sourcePosition), position_(position) {}

    // What CopyRangeFrom returns.
    int64_t Copy(const RunParts& parts) {
        for (const RunPart& part : parts) {
            const int64_t moved = std::max<int64_t>(Move(part), 0);
            done_ += moved;
            if (moved < part.length) break;
        }
        return done_ > 0 ? done_ : -1;
    }

private:
    // The bytes of the part, at the end of those done, that reached the file.
    int64_t Move(const RunPart& part) {
        const int64_t from = sourcePosition_ + done_;
        const int64_t at = position_ + done_;
        if (part.move == PartMove::Share) {
            if (ShareClusters(AsHandle(target_.handle_), target_.Size(), AsHandle(source_.handle_), from, part.length,
                              at)) {
                target_.sharing_ = Sharing::Shared;
                return part.length;
            }
            // Another volume, a sparse source into a file that is not, integrity streams on one
            // side only: this source is copied from then on.
            source_.sharing_ = Sharing::Refused;
        }
        return target_.CopyThroughBuffer(source_, from, part.length, at);
    }

    OsFile& target_;
    OsFile& source_;
    int64_t sourcePosition_;
    int64_t position_;
    int64_t done_ = 0;
};

// Only clusters shared between the files spare a copy here: without them, the caller copies as
// fast. A source's holes are copied as zeros, since a file keeps holes only once marked sparse.
int64_t OsFile::CopyRangeFrom(OsFile& source, int64_t sourcePosition, int64_t count, int64_t position) {
    if (sourcePosition < 0 || position < 0 || count < SharingMinimum || !MayShareWith(source) ||
        count > source.Size() - sourcePosition)
        return -1;
    TargetBlocks blocks;
    blocks.blockSize = CloningClusterSize(AsHandle(handle_));
    blocks.mayShare = true;
    if (blocks.blockSize <= 0) {
        sharing_ = Sharing::Refused;
        return -1;
    }
    const RunParts parts = SplitRun({RunKind::Data, sourcePosition, position, count}, blocks);
    return parts.Shares() ? RangeCopy(*this, source, sourcePosition, position).Copy(parts) : -1;
}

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
    const HANDLE named =
        ::CreateFileW(win::ApiPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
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
    const HANDLE handle =
        ::CreateFileW(win::ApiPath(path).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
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
