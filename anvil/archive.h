#pragma once

#include <cstdint>
#include <string>

#include "anvil/archive_error.h"
#include "anvil/import_account.h"
#include "anvil/progress.h"
#include "anvil/records.h"
#include "streams/file_stream.h"
#include "streams/pending_file.h"

namespace kestrin::anvil {

class RebuildOutput;
class Placements;

// What stands behind each entry's data in a rebuilt archive.
enum class EntryPadding { None, ToPositionBlock, ToRecordSizeBlock };

// When a rebuild carries the chained second file-data block to its end.
enum class SecondBlockRule { Never, WhenAC1AndChained, WhenChained };

// The main header of an archive, whose version decides the class that reads the rest. Raises
// ArchiveError for a file too short to hold the version.
MainHeader ReadMainHeader(FileStream& file);

// A rebuilt archive, complete under a name of its own, and what the rebuild took from its folder.
class RebuiltArchive {
public:
    RebuiltArchive(PendingFile file, const FileStream& source, ImportAccount account)
        : file_(std::move(file)), source_(&source), account_(std::move(account)) {}

    const ImportAccount& Account() const { return account_; }

    // Puts the rebuilt archive at its target; until then an earlier file there stays as it was.
    // Raises the FileError of the close or of the rename.
    void PutInPlace();

private:
    PendingFile file_;
    const FileStream* source_;
    ImportAccount account_;
};

// An archive of one version: one reading, one export and one rebuilding algorithm for every
// version, `Layout` holding all that differs between them (see v25.h to v29.h). It reads its
// tables a piece at a time whenever it needs them, and holds none of them whole.
template <typename Layout>
class Archive {
public:
    static constexpr int32_t Version = Layout::Version;

    // Reads the headers of the archive open as `file` and judges it whole before anything is
    // written: the headers, the first block, a second block that a rebuild carries and all their
    // tables lie inside the file; every entry's name is UTF-8, its size is not negative, its raw
    // record and its data lie inside the file; and the entries' data together are no larger than
    // the file, which they can only be when they overlap. Raises ArchiveError naming the entry
    // at fault, where there is one.
    Archive(FileStream file, const MainHeader& mainHeader);

    int32_t EntryCount() const { return entryCount_; }

    // Every entry as the file <folder><entry name>.data, each whole or not at all; `folder`
    // exists and ends with its separator. Raises at the first failure; the files written before
    // it stay.
    void ExportAll(const std::string& folder, Progress& progress);

    // Rebuilds the archive as `target` from the exported files in `folder` (ending with its
    // separator), the stored data standing in for every missing file, and accounts for what it
    // took from the folder. The result waits under a name of its own for the caller to put it in
    // place. Raises CannotRebuild when the rebuild cannot start, the error itself for a folder
    // that cannot be read and for any failure while writing; either way nothing is left behind.
    RebuiltArchive ImportAll(const std::string& folder, const std::string& target, Progress& progress);

private:
    using Header = typename Layout::Header;
    using IndexRecord = typename Layout::IndexRecord;
    using NameRecord = typename Layout::NameRecord;

    bool IsAC1() const;
    void CheckHeaders(const MainHeader& mainHeader) const;
    void CheckTables() const;
    void CheckSecondBlock();
    void CheckEntries();

    int64_t PrefixSize();
    bool TablesLieInPrefix(int64_t prefixSize) const;
    bool CarriesSecondBlock() const;
    Placements WriteEntries(FileStream& output, const std::string& folder, Progress& progress, TakenFiles& taken);
    void WritePadding(RebuildOutput& output, int32_t index, int64_t dataSize);
    void RewriteTables(FileStream& output, const Placements& placements);
    void CarrySecondBlock(FileStream& output, Progress& progress);

    FileStream file_;
    Header header_{};
    FileDataBlock firstBlock_{};
    int32_t entryCount_ = 0;
};

}  // namespace kestrin::anvil
