/*
 * Walks an import folder's listing and records in the account each item with the export extension
 * that no entry's exported file explains. A regular file is passed over only when its leading
 * number names an entry whose file name it matches; the account keeps the first KeptUnused names
 * and counts all.
 */
#include "anvil/import_account.h"

#include <charconv>

namespace kestrin::anvil {

namespace {

bool EndsWith(std::string_view name, std::string_view extension) {
    return name.size() > extension.size() &&
           platform::SameFileName(name.substr(name.size() - extension.size()), extension);
}

// The entry index a file name begins with ("12-x.data" begins with 12); -1 when it begins with
// none below `entries`.
int32_t IndexOf(std::string_view name, int32_t entries) {
    int32_t index = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    // For example, with 30 entries "12-x.data" gives 12, while "12.data" (no '-' after the
    // digits), "x.data" (no digits) and "40-x.data" (index too high) give -1.
    if (error != std::errc() || end == name.data() + name.size() || *end != '-' || index >= entries) return -1;
    return index;
}

void Keep(TImportAccount& account, TUnusedFile unused) {
    ++account.UnusedCount;
    account.Unused.insert(std::move(unused));
    // The set is ordered by name, so dropping its last element keeps the first names while the
    // count still grows.
    if (account.Unused.size() > TImportAccount::KeptUnused) account.Unused.erase(std::prev(account.Unused.end()));
}

}  // namespace

void NoteUnusedFiles(platform::FolderListing& listing, std::string_view extension, int32_t entries,
                     const std::function<std::string(int32_t)>& entryFileName, TImportAccount& account) {
    std::string name;
    platform::ItemKind kind{};
    while (listing.Next(name, kind)) {
        if (!EndsWith(name, extension)) continue;
        // A folder, link or other non-file with the extension is always recorded, even at an
        // entry's name.
        if (kind == platform::ItemKind::File) {
            const int32_t index = IndexOf(name, entries);
            if (index >= 0 && platform::SameFileName(name, entryFileName(index))) continue;
        }
        Keep(account, {name, kind});
    }
}

}  // namespace kestrin::anvil
