#pragma once

#include <cstdint>
#include <string>

#include "anvil/import_account.h"
#include "anvil/progress.h"
#include "anvil/records.h"
#include "platform/error.h"
#include "streams/file_stream.h"

namespace kestrin::anvil {

class RebuildOutput;
class Placements;

// What stands behind each entry's data in a rebuilt archive.
enum class EntryPadding { None, ToPositionBlock, ToRecordSizeBlock };

// When a rebuild carries the chained second file-data block to its end.
enum class SecondBlockRule { Never, WhenAC1AndChained, WhenChained };

// A rebuild that cannot even start: the rebuilt archive's name is taken by a folder or by the
// archive itself, or the tables lie where the rebuild would overwrite entries. Nothing is written.
class CannotRebuild : public Error {
public:
    using Error::Error;
};

// The main header of an archive, whose version decides the class that reads the rest. Raises
// ReadError for a file too short to hold the version.
MainHeader ReadMainHeader(FileStream& file);

// An archive of one version: one reading, one export and one rebuilding algorithm for every
// version, `Layout` holding all that differs between them (see v25.h to v29.h). It reads its
// tables a piece at a time whenever it needs them, and holds none of them whole.
template <typename Layout>
class Archive {
public:
    static constexpr int32_t Version = Layout::Version;

    // Reads the headers of the archive at `path`, open as `file`, and checks what every later
    // step relies on: the tables and the raw records lie inside the file and every stored name is
    // UTF-8. Raises Error for an archive that fails a check, before anything is written.
    Archive(std::string path, FileStream file, const MainHeader& mainHeader);

    int32_t EntryCount() const { return entryCount_; }

    // Every entry as the file <folder><entry name>.data; `folder` exists and ends with its
    // separator. Raises Error at the first failure; the files written before it stay.
    void ExportAll(const std::string& folder, Progress& progress);

    // Writes <path>.NEW from the exported files in `folder` (ending with its separator), the
    // stored data standing in for every missing file, and accounts for what it took from the
    // folder. Raises CannotRebuild when the rebuild cannot start, Error for a folder that cannot
    // be read and for any failure while writing; either way no ".NEW" is left behind.
    ImportAccount ImportAll(const std::string& folder, Progress& progress);

private:
    using Header = typename Layout::Header;
    using IndexRecord = typename Layout::IndexRecord;
    using NameRecord = typename Layout::NameRecord;

    bool IsAC1() const;
    bool TablesLieInFile() const;
    void CheckEntries();

    int64_t PrefixSize();
    bool TablesLieInPrefix(int64_t prefixSize) const;
    bool CarriesSecondBlock() const;
    Placements WriteEntries(FileStream& output, const std::string& folder, Progress& progress, TakenFiles& taken);
    void WritePadding(RebuildOutput& output, int32_t index, int64_t dataSize);
    void RewriteTables(FileStream& output, const Placements& placements);
    void CarrySecondBlock(FileStream& output, Progress& progress);

    std::string path_;
    FileStream file_;
    Header header_{};
    FileDataBlock firstBlock_{};
    int32_t entryCount_ = 0;
};

}  // namespace kestrin::anvil
