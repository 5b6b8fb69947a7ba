/*
 * Lists a folder's entries one at a time through opendir and readdir, skipping "." and "..", and
 * gives each name with its kind: file, folder, link or other. State keeps the folder's name for
 * error messages, along with the open stream. The constructor opens the stream and the destructor
 * closes it. Names compare byte for byte, and each byte of a name goes into the Fnv1a hash.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/fnv1a.h"

namespace kestrin::platform {

namespace {

[[noreturn]] void RaiseListError(const std::string& folder, int error) {
    RaiseFileError(FileAction::ReadFolder, folder, std::strerror(error));
}

ItemKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return ItemKind::File;
    if (S_ISDIR(mode)) return ItemKind::Folder;
    if (S_ISLNK(mode)) return ItemKind::Link;
    return ItemKind::Other;
}

}  // namespace

struct FolderListing::State {
    std::string folder;
    DIR* stream = nullptr;

    // Most file systems tell the kind with the name; the others are asked, the link not followed.
    ItemKind KindOf(const dirent& item) const {
        switch (item.d_type) {
            case DT_REG: return ItemKind::File;
            case DT_DIR: return ItemKind::Folder;
            case DT_LNK: return ItemKind::Link;
            case DT_UNKNOWN: break;
            default: return ItemKind::Other;
        }
        struct stat status {};
        // The lookup is made relative to the open folder, so the name needs no joining with the
        // folder path; a failed lookup counts as Other.
        if (::fstatat(::dirfd(stream), item.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return ItemKind::Other;
        return KindOfMode(status.st_mode);
    }
};

FolderListing::FolderListing(const std::string& folder) : state_(std::make_unique<State>()) {
    state_->folder = folder;
    state_->stream = ::opendir(folder.c_str());
    if (state_->stream == nullptr) RaiseListError(folder, errno);
}

// The constructor throws when opendir fails, so the destructor only runs with an open stream.
FolderListing::~FolderListing() { ::closedir(state_->stream); }

std::optional<FolderListing::Item> FolderListing::Next() {
    for (;;) {
        // readdir returns null both at the end of the folder and on a failure; only errno, cleared
        // before the call, tells the two apart.
        errno = 0;
        const dirent* item = ::readdir(state_->stream);
        if (item == nullptr) {
            if (errno != 0) RaiseListError(state_->folder, errno);
            return std::nullopt;
        }
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        return Item{item->d_name, state_->KindOf(*item)};
    }
}

bool SameFileName(std::string_view one, std::string_view other) { return one == other; }

uint64_t FileNameHash(std::string_view name) {
    Fnv1a hash;
    for (const char c : name) hash.Add(static_cast<unsigned char>(c));
    return hash.Value();
}

}  // namespace kestrin::platform
