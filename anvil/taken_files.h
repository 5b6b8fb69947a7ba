#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "anvil/import_account.h"
#include "platform/folder_listing.h"

namespace kestrin::anvil {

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
