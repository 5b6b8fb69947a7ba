#pragma once

// The archive engine's one door: open an archive of any version read, walk its entries, read one
// entry, export all or some of them, rebuild it into a target of the caller's choosing. The
// engine never prints: it reports through Progress and raises errors that carry their facts
// (ArchiveError, and the FileError of a file that failed).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "anvil/archive_error.h"
#include "anvil/entry.h"
#include "anvil/import_account.h"
#include "anvil/progress.h"

namespace kestrin {
class FileStream;
class PendingFile;
}  // namespace kestrin

namespace kestrin::anvil {

class ArchiveReader;

// Gives the entries of an archive one after the other, reading its tables a piece at a time.
class EntryCursor {
public:
    virtual ~EntryCursor() = default;
    // The next entry; nothing after the last.
    virtual std::optional<Entry> Next() = 0;
};

// The entries of an archive in index order, for one walk: memory does not grow with their
// count. The archive must outlive the walk.
class EntryRange {
public:
    class Iterator {
    public:
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        explicit Iterator(EntryCursor* cursor) : cursor_(cursor) { ++*this; }

        const Entry& operator*() const { return *entry_; }
        const Entry* operator->() const { return &*entry_; }
        Iterator& operator++() {
            entry_ = cursor_->Next();
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(const Iterator& other) const { return entry_.has_value() == other.entry_.has_value(); }

    private:
        EntryCursor* cursor_ = nullptr;
        std::optional<Entry> entry_;
    };

    explicit EntryRange(std::unique_ptr<EntryCursor> cursor) : cursor_(std::move(cursor)) {}

    Iterator begin() { return Iterator(cursor_.get()); }
    Iterator end() { return Iterator(); }

private:
    std::unique_ptr<EntryCursor> cursor_;
};

// Which entries an export writes; an empty choice writes all of them.
using EntryChoice = std::function<bool(const Entry&)>;

// A rebuilt archive, complete under a name of its own, and what the rebuild took from its folder.
class RebuiltArchive {
public:
    RebuiltArchive(std::unique_ptr<PendingFile> file, const FileStream& source, ImportAccount account);
    RebuiltArchive(RebuiltArchive&&) noexcept;
    ~RebuiltArchive();

    const ImportAccount& Account() const { return account_; }

    // Puts the rebuilt archive at its target; until then an earlier file there stays as it was.
    // Raises the FileError of the close or of the rename, and ArchiveError when the target has
    // become the archive itself, which keeps its name.
    void PutInPlace();

private:
    std::unique_ptr<PendingFile> file_;
    const FileStream* source_;
    ImportAccount account_;
};

// An archive of any version read, open for reading and judged whole.
class Archive {
public:
    // Opens the archive at `path` and judges it whole before anything is written: its headers, its
    // first file-data block, a second block that a rebuild carries and all their tables lie inside
    // the file; every entry's name is UTF-8, its size is not negative, its raw record and its data
    // lie inside the file; and the entries' data together are no larger than the file, which they
    // can only be when they overlap. Raises the FileError of a file that cannot be read, and
    // ArchiveError for a damaged archive (naming the entry at fault) or a version not read.
    static Archive Open(const std::string& path);

    Archive(Archive&&) noexcept;
    Archive& operator=(Archive&&) noexcept;
    ~Archive();

    int32_t Version() const;
    int32_t EntryCount() const;

    EntryRange Entries();

    // The data of an entry of this archive.
    std::vector<uint8_t> ReadEntry(const Entry& entry);

    // Every chosen entry as the file <folder><i>-<name>.data, each whole or not at all; `folder`
    // exists and ends with its separator. Raises at the first failure; the files written before
    // it stay.
    void Export(const std::string& folder, Progress& progress, const EntryChoice& chosen = {});

    // Rebuilds the archive as `target` from the exported files in `folder` (ending with its
    // separator), the stored data standing in for every missing file, and accounts for what it
    // took from the folder. The result waits under a name of its own for the caller to put it in
    // place. Raises CannotRebuild when the rebuild cannot start, the error itself for a folder
    // that cannot be read and for any failure while writing; either way nothing is left behind.
    RebuiltArchive Rebuild(const std::string& folder, const std::string& target, Progress& progress);

private:
    explicit Archive(std::unique_ptr<ArchiveReader> reader);

    std::unique_ptr<ArchiveReader> reader_;
};

}  // namespace kestrin::anvil
