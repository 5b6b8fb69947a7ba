#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_listing.h"

namespace kestrin::anvil {

// Something in the folder of an import that looks meant for it but was not used: a file whose
// name is no entry's, or anything but a regular file at the name of an exported file.
struct UnusedFile {
    std::string name;  // as it stands in the folder
    platform::ItemKind kind;

    bool operator<(const UnusedFile& other) const { return name < other.name; }
};

// What an import took from its folder, so that a misnamed file, a file in the wrong folder or a
// mistyped folder does not pass for success.
struct ImportAccount {
    // So many unused names are kept, the first in name order; the rest are only counted.
    static constexpr std::size_t KeptUnused = 20;

    int32_t entries = 0;
    int32_t taken = 0;  // entries whose data came from their exported file
    std::set<UnusedFile> unused;
    int64_t unusedCount = 0;  // all of them, those kept included
};

// The files a rebuild took, one per entry at most, known by a hash of their names as the OS
// compares names: the folder can be told apart afterwards without keeping every name.
class TakenFiles {
public:
    explicit TakenFiles(int32_t entries);

    void Take(int32_t entry, std::string_view fileName);
    // Whether `fileName` names the file taken for `entry`.
    bool Took(int32_t entry, std::string_view fileName) const;
    int32_t Count() const { return count_; }

private:
    static constexpr uint64_t NotTaken = 0;

    static uint64_t MarkOf(std::string_view fileName);

    std::vector<uint64_t> nameMarks_;
    int32_t count_ = 0;
};

// Reads `listing` to its end and notes in `account` each name that ends with the exported files'
// extension and is either no regular file or no file the rebuild took: the rebuild looks for
// entry i under "<i>-<name>.data" and no other name.
void NoteUnusedFiles(platform::FolderListing& listing, const TakenFiles& taken, ImportAccount& account);

}  // namespace kestrin::anvil
