#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "anvil/import_account.h"
#include "anvil/records.h"
#include "streams/stream.h"

namespace kestrin::anvil {

class TRebuildOutput;

// The base of the five archive classes. It carries nothing: the loader picks the class by the
// archive version, and the classes share no interface through their base.
class TForge {};

// One entry of an opened archive, as the reader found it.
struct TForgeFiles {
    std::string Name;  // "<index>-<sanitised stored name>", unique within the archive
    int64_t Offset = 0;  // absolute offset of the entry data
    int32_t Size = 0;    // length of the entry data
};

// Working record of the rebuild step that carries a chained second file-data block to the end
// of the rebuilt archive.
struct TForgeGhostTables {
    int64_t OffsetOriginal = 0;  // the block's record in the source archive
    int64_t OffsetModded = 0;    // where the record is written in the rebuilt archive
    int64_t ChangeValue = 0;     // shift applied to the block's table offsets
    int64_t CopySize = 0;        // bytes of the source copied behind the record
    TForgeFileData FileData{};   // the block's record, table offsets shifted
};

// What stands behind each entry's data in a rebuilt archive.
enum class EntryPadding { None, ToPositionBlock, ToRecordSizeBlock };

// When a rebuild carries the second file-data block.
enum class GhostTableRule { Never, WhenAC1AndChained, WhenChained };

// One reading, one export and one rebuilding algorithm for every archive version; `Layout`
// holds all that differs between the versions (see v25.h to v29.h), and `Derived` is the named
// class of the version.
template <typename Layout, typename Derived>
class TForgeArchive : public TForge {
public:
    using TLayout = Layout;
    static constexpr int32_t Version = Layout::Version;
    using TForgeHeader = typename Layout::TForgeHeader;
    using TForgeIndexTable = typename Layout::TForgeIndexTable;
    using TForgeNameTable = typename Layout::TForgeNameTable;

    // Opens the archive and reads its tables. Empty when there is no such file or it cannot be
    // opened, after printing why; tables that cannot be read raise Error. No half-read object
    // survives either way, and the archive is closed with it.
    static std::optional<Derived> Create(const std::string& FileName);

    // Every entry as the file Folder + Files[i].Name + ".data"; Folder exists and ends with "\".
    bool ExportAll(const std::string& Folder, bool ShowLog);
    // Entry Index as the file FileName; false for an index that names no entry.
    bool ExportToFile(const std::string& FileName, int32_t Index);
    // Appends entry Index to Output; false for an index that names no entry.
    bool ExportToStream(TStream& Output, int32_t Index);

    // Writes FileLink + ".NEW" from the exported files in Folder (ending with "\"), the stored
    // data standing in for every missing file, and accounts for what it took from the folder.
    // Nothing, after printing why, when no archive can be written; a folder that cannot be read
    // and failures while writing raise Error and leave no ".NEW" behind.
    std::optional<TImportAccount> ImportAll(const std::string& Folder, bool ShowLog);

    TForgeMainHeader MainHeader{};
    TForgeHeader Header{};
    TForgeFileData FILEDATA{};  // the first file-data block
    std::vector<TForgeIndexTable> IndexTable;
    std::vector<TForgeNameTable> NameTable;
    std::vector<TForgeRAWDataTable> RAWDataTable;  // versions with raw data records only
    std::string FileLink;
    int32_t FileCount = 0;
    std::vector<TForgeFiles> Files;
    bool Is_AC1 = false;  // version 25 only: changes the rebuild's padding and block carrying
    TForgeGhostTables GhostTables{};

private:
    bool ReadTables();
    bool TablesLieInFile() const;
    void ReadIndexTable();
    void ReadNameTable();
    void ReadRAWDataTable();

    bool TablesLieInPrefix() const;
    bool CarriesGhostTables() const;
    int32_t WriteEntries(TFileStream& output, const std::string& Folder, bool ShowLog);
    bool WriteEntry(TRebuildOutput& output, std::size_t i, const std::string& fileName);
    void SetEntrySize(std::size_t i, int32_t size);
    void WritePadding(TRebuildOutput& output, int32_t index, int64_t dataSize);
    void WriteTables(TStream& output);
    void CarryGhostTables(TFileStream& output);

    std::optional<TFileStream> FS;  // the archive, open for the object's whole life
};

}  // namespace kestrin::anvil
