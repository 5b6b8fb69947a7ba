#include "anvil/taken_files.h"

#include <charconv>
#include <iterator>

#include "anvil/entry.h"

namespace kestrin::anvil {

namespace {

bool EndsWith(std::string_view name, std::string_view extension) {
    return name.size() > extension.size() &&
           platform::SameFileName(name.substr(name.size() - extension.size()), extension);
}

// The entry index a file name begins with ("12-x.data" begins with 12); -1 without one.
int32_t IndexOf(std::string_view name) {
    int32_t index = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (error != std::errc() || end == name.data() + name.size() || *end != '-') return -1;
    return index;
}

Unused WhyUnused(platform::ItemKind kind) {
    switch (kind) {
        case platform::ItemKind::File: return Unused::MatchesNoEntry;
        case platform::ItemKind::Folder: return Unused::IsAFolder;
        case platform::ItemKind::Link: return Unused::IsALink;
        case platform::ItemKind::Other: return Unused::IsNoFile;
    }
    return Unused::IsNoFile;
}

void Keep(ImportAccount& account, UnusedFile unused) {
    ++account.unusedCount;
    account.unused.insert(std::move(unused));
    if (account.unused.size() > ImportAccount::KeptUnused) account.unused.erase(std::prev(account.unused.end()));
}

}  // namespace

TakenFiles::TakenFiles(int32_t entries) : nameMarks_(static_cast<std::size_t>(entries), NotTaken) {}

// A name whose hash happens to be the mark of no file takes the hash next to it: two names that
// share a hash are told apart only by chance, and then at worst an unused file goes unnamed.
uint64_t TakenFiles::MarkOf(std::string_view fileName) {
    const uint64_t hash = platform::FileNameHash(fileName);
    return hash == NotTaken ? hash + 1 : hash;
}

void TakenFiles::Take(int32_t entry, std::string_view fileName) {
    nameMarks_[static_cast<std::size_t>(entry)] = MarkOf(fileName);
    ++count_;
}

bool TakenFiles::Took(int32_t entry, std::string_view fileName) const {
    if (entry < 0 || static_cast<std::size_t>(entry) >= nameMarks_.size()) return false;
    return nameMarks_[static_cast<std::size_t>(entry)] == MarkOf(fileName);
}

void NoteUnusedFiles(platform::FolderListing& listing, const TakenFiles& taken, ImportAccount& account) {
    while (auto item = listing.Next()) {
        if (!EndsWith(item->name, DataExtension)) continue;
        if (item->kind == platform::ItemKind::File && taken.Took(IndexOf(item->name), item->name)) continue;
        Keep(account, {std::move(item->name), WhyUnused(item->kind)});
    }
}

}  // namespace kestrin::anvil
