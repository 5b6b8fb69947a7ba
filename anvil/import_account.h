#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/folder_listing.h"

namespace kestrin::anvil {

// Something in the folder of an import that looks meant for it but was not used: a file whose
// name is no entry's, or anything but a regular file at the name of an exported file.
struct TUnusedFile {
    std::string Name;  // as it stands in the folder
    platform::ItemKind Kind;

    bool operator<(const TUnusedFile& other) const { return Name < other.Name; }
};

// What an import took from its folder, so that a misnamed file, a file in the wrong folder or a
// mistyped folder does not pass for success.
struct TImportAccount {
    // So many unused names are kept, the first in name order; the rest are only counted.
    static constexpr std::size_t KeptUnused = 20;

    int32_t Entries = 0;
    int32_t Taken = 0;  // entries whose data came from their exported file
    std::set<TUnusedFile> Unused;
    int64_t UnusedCount = 0;  // all of them, those kept included
};

// Reads `listing` to its end and notes in `account` each name that ends with `extension` and
// either holds no regular file or matches no entry: `entryFileName(i)` is the file name under
// which entry i of `entries` is imported. Names are compared as the OS compares them.
void NoteUnusedFiles(platform::FolderListing& listing, std::string_view extension, int32_t entries,
                     const std::function<std::string(int32_t)>& entryFileName, TImportAccount& account);

}  // namespace kestrin::anvil
