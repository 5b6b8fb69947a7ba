#include "platform/file.h"

#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/paths.h"

namespace kestrin::platform {

namespace {

// File systems take names of up to 255 bytes (Linux) or 255 UTF-16 units (Windows); a UTF-8 name
// of this many bytes fits both.
constexpr std::size_t LongestName = 255;
// Another run's temporary, or a name someone placed in advance, is met only by chance.
constexpr int TemporaryNameAttempts = 100;
// The parts copied through a buffer are mostly shorter than a block: the head and tail of a range.
constexpr int64_t BufferedPiece = int64_t{64} << 10;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The name cut to at most `length` bytes, whole characters only.
std::string_view CutName(std::string_view name, std::size_t length) {
    if (name.size() <= length) return name;
    while (length > 0 && IsContinuationByte(name[length])) --length;
    return name.substr(0, length);
}

}  // namespace

// Random enough that another run's temporary, or a name someone placed in advance, is met only by
// chance. The target's name is cut where the whole would be too long: whenever the target's own
// name fits, so does the temporary's.
std::string PendingName::TemporaryNameBeside(const std::string& target) {
    constexpr std::string_view Digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device random;
    std::string suffix = ".";
    for (int i = 0; i < 8; ++i) suffix += Digits[random() % Digits.size()];
    suffix += ".partial";
    const std::string folder = FolderPart(target);
    const std::string_view name = std::string_view(target).substr(folder.size());
    return folder + std::string(CutName(name, LongestName - suffix.size())) + suffix;
}

std::pair<OsFile, std::string> PendingName::CreateTemporaryBeside(const std::string& target,
                                                                  const OsFile* permissionsOf) {
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        std::string candidate = TemporaryNameBeside(target);
        if (auto file = OsFile::CreateNewIfFree(candidate, target, permissionsOf))
            return {std::move(*file), std::move(candidate)};
    }
    RaiseFileError(FileAction::Create, target, "No free temporary name beside it.");
}

std::optional<OsFile> OsFile::CreateNew(const std::string& path) { return CreateNewIfFree(path, path, nullptr); }

OsFile::OsFile(OsFile&& other) noexcept
    : handle_(other.handle_), sizeAtOpen_(other.sizeAtOpen_), sharing_(other.sharing_) {
    other.handle_ = NoHandle;
}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        sizeAtOpen_ = other.sizeAtOpen_;
        sharing_ = other.sharing_;
        other.handle_ = NoHandle;
    }
    return *this;
}

bool OsFile::SharesBlocksWith(const OsFile& source) const {
    return sharing_ == Sharing::Shared && source.sharing_ != Sharing::Refused;
}

bool OsFile::MayShareWith(const OsFile& source) const {
    return sharing_ != Sharing::Refused && source.sharing_ != Sharing::Refused;
}

// Each piece is read whole, then written.
int64_t OsFile::CopyThroughBuffer(OsFile& source, int64_t sourcePosition, int64_t count, int64_t position) {
    std::vector<uint8_t> buffer(static_cast<std::size_t>(std::min(count, BufferedPiece)));
    int64_t copied = 0;
    while (copied < count) {
        const int64_t piece = std::min(count - copied, BufferedPiece);
        if (source.ReadAt(buffer.data(), piece, sourcePosition + copied) != piece) break;
        const int64_t written = WriteAt(buffer.data(), piece, position + copied);
        if (written > 0) copied += written;
        if (written != piece) break;
    }
    return copied;
}

OsFile::~OsFile() { Close(); }

PendingName::PendingName(std::string target, std::string temporary)
    : target_(std::move(target)), temporary_(std::move(temporary)) {
    if (!temporary_.empty()) unfinished_.emplace(temporary_);
}

PendingName::PendingName(PendingName&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      unfinished_(std::move(other.unfinished_)),
      placed_(std::exchange(other.placed_, true)) {}

PendingName::~PendingName() {
    if (!placed_) Discard();
}

void PendingName::Discard() noexcept {
    if (!temporary_.empty()) RemoveFile(temporary_);
    unfinished_.reset();
    placed_ = true;
}

// The handle is gone whatever the OS reports.
bool OsFile::Close() noexcept {
    if (handle_ == NoHandle) return true;
    const bool closed = CloseHandle(handle_);
    handle_ = NoHandle;
    return closed;
}

}  // namespace kestrin::platform
