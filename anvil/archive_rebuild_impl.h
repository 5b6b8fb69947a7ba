#pragma once

// The rebuild of every archive version: template definitions that only the version sources
// (v25.cpp to v29.cpp) include, each instantiating them for its version.

#include "anvil/archive.h"
#include "anvil/ghost_tables.h"
#include "anvil/import_file.h"
#include "anvil/messages.h"
#include "anvil/output_name.h"
#include "anvil/padding.h"
#include "anvil/ranges.h"
#include "anvil/rebuild_output.h"
#include "anvil/record_io.h"
#include "platform/console.h"
#include "platform/error.h"
#include "streams/file_copy.h"
#include "streams/pending_file.h"
#include "streams/stream_helper.h"

namespace kestrin::anvil {

// The rebuilt archive keeps everything in front of the first entry's data, the prefix, and
// rewrites the first block's tables inside it; the entries follow one after the other.
template <typename Layout, typename Derived>
std::optional<TImportAccount> TForgeArchive<Layout, Derived>::ImportAll(const std::string& Folder, bool ShowLog) {
    if (!TablesLieInPrefix()) {
        platform::console::WriteError(messages::TablesOutsidePrefix);
        return std::nullopt;
    }
    // Opened first: a folder that cannot be read fails the import before anything is written.
    platform::FolderListing listing(Folder);
    const std::string target = FileLink + ".NEW";
    std::optional<TPendingFile> rebuilt;
    try {
        CheckNotTheArchive(*FS, target);
        // A private archive stays private in its rebuilt form.
        rebuilt.emplace(target, &*FS);
    } catch (const Error& error) {
        platform::console::WriteError(error.what());
        return std::nullopt;
    }
    auto& output = rebuilt->Stream();
    TImportAccount account;
    account.Entries = FileCount;
    if (Files.empty()) {
        // Without a first entry there is no prefix to keep and nothing to replace.
        CopyFileRange(output, *FS, 0, FS->Size());
    } else {
        CopyFileRange(output, *FS, 0, IndexTable[0].RAWTableOffset.get());
        account.Taken = WriteEntries(output, Folder, ShowLog);
        WriteTables(output);
        if (CarriesGhostTables()) CarryGhostTables(output);
    }
    NoteUnusedFiles(listing, messages::DataExtension, FileCount,
                    [this](int32_t i) { return Files[static_cast<std::size_t>(i)].Name + messages::DataExtension; },
                    account);
    rebuilt->Commit();
    return account;
}

// The tables are rewritten in place inside the prefix; anywhere else they would overwrite entry
// data. A carried block is linked from the first block's record, which must be there too.
template <typename Layout, typename Derived>
bool TForgeArchive<Layout, Derived>::TablesLieInPrefix() const {
    if (Files.empty()) return true;
    const int64_t prefix = IndexTable[0].RAWTableOffset.get();
    const auto count = static_cast<int64_t>(Files.size());
    return RangeWithin(FILEDATA.IndexTableOffset.get(), count * int64_t{sizeof(TForgeIndexTable)}, prefix) &&
           RangeWithin(FILEDATA.NameTableOffset.get(), count * int64_t{sizeof(TForgeNameTable)}, prefix) &&
           (!CarriesGhostTables() || RangeWithin(Header.FileDataOffset.get(), sizeof(TForgeFileData), prefix));
}

template <typename Layout, typename Derived>
bool TForgeArchive<Layout, Derived>::CarriesGhostTables() const {
    const bool chained = FILEDATA.NextFileData.get() != -1;
    switch (Layout::Ghost) {
        case GhostTableRule::Never: return false;
        case GhostTableRule::WhenAC1AndChained: return Is_AC1 && chained;
        case GhostTableRule::WhenChained: return chained;
    }
    return false;
}

// The count of entries taken from their exported files.
template <typename Layout, typename Derived>
int32_t TForgeArchive<Layout, Derived>::WriteEntries(TFileStream& output, const std::string& Folder, bool ShowLog) {
    TRebuildOutput entries(output);
    int32_t taken = 0;
    for (std::size_t i = 0; i < Files.size(); ++i) {
        IndexTable[i].RAWTableOffset = entries.Position();
        if (ShowLog) platform::console::WriteLine(messages::Importing + Files[i].Name);
        if (WriteEntry(entries, i, Folder + Files[i].Name + messages::DataExtension)) ++taken;
    }
    entries.Flush();
    return taken;
}

// The data comes from the entry's exported file when there is one, and its sizes with it;
// otherwise from the source archive, with the sizes as read. True when it came from the file.
template <typename Layout, typename Derived>
bool TForgeArchive<Layout, Derived>::WriteEntry(TRebuildOutput& output, std::size_t i, const std::string& fileName) {
    auto exported = OpenImportFile(fileName);
    if (exported) SetEntrySize(i, static_cast<int32_t>(exported->Size()));
    platform::console::FlushBeforeCopy(exported ? exported->Size() : Files[i].Size);
    if constexpr (Layout::HasRAWDataTable) output.Write(&RAWDataTable[i], sizeof(TForgeRAWDataTable));
    const int64_t start = output.Position();
    if (exported)
        output.Copy(*exported, 0, exported->Size());
    else
        output.Copy(*FS, Files[i].Offset, Files[i].Size);
    WritePadding(output, static_cast<int32_t>(i), output.Position() - start);
    return exported.has_value();
}

template <typename Layout, typename Derived>
void TForgeArchive<Layout, Derived>::SetEntrySize(std::size_t i, int32_t size) {
    IndexTable[i].RAWDataSize = size;
    NameTable[i].RAWSize = size;
    if constexpr (Layout::HasRAWDataTable) RAWDataTable[i].RAWSize = size;
}

template <typename Layout, typename Derived>
void TForgeArchive<Layout, Derived>::WritePadding(TRebuildOutput& output, int32_t index, int64_t dataSize) {
    if constexpr (Layout::Padding == EntryPadding::ToPositionBlock)
        output.WriteZeros(PositionPadding(output.Position(), index, FileCount, Is_AC1));
    else if constexpr (Layout::Padding == EntryPadding::ToRecordSizeBlock)
        output.WriteZeros(RecordSizePadding(dataSize));
}

template <typename Layout, typename Derived>
void TForgeArchive<Layout, Derived>::WriteTables(TStream& output) {
    output.SetPosition(FILEDATA.IndexTableOffset.get());
    output.WriteBuffer(IndexTable.data(), static_cast<int64_t>(IndexTable.size() * sizeof(TForgeIndexTable)));
    output.SetPosition(FILEDATA.NameTableOffset.get());
    output.WriteBuffer(NameTable.data(), static_cast<int64_t>(NameTable.size() * sizeof(TForgeNameTable)));
}

// The second block's record moves to the end of the rebuilt archive, followed by everything
// behind it in the source, where its tables are; its table offsets move by the same distance.
template <typename Layout, typename Derived>
void TForgeArchive<Layout, Derived>::CarryGhostTables(TFileStream& output) {
    if constexpr (Layout::AnnouncesGhostTables) platform::console::WriteLine(messages::BuildingGhostTables);
    auto& ghost = GhostTables;
    ghost.OffsetOriginal = FILEDATA.NextFileData.get();
    ghost.OffsetModded = output.Size();
    ghost.ChangeValue = OffsetDistance(ghost.OffsetModded, ghost.OffsetOriginal);
    FS->SetPosition(ghost.OffsetOriginal);
    ghost.FileData = ReadRecord<TForgeFileData>(*FS);
    ghost.FileData.IndexTableOffset = ShiftedOffset(ghost.FileData.IndexTableOffset.get(), ghost.ChangeValue);
    ghost.FileData.NameTableOffset = ShiftedOffset(ghost.FileData.NameTableOffset.get(), ghost.ChangeValue);
    output.SetPosition(ghost.OffsetModded);
    WriteRecord(output, ghost.FileData);
    ghost.CopySize = GhostTailSize(ghost.OffsetOriginal, FS->Size());
    if (ghost.CopySize > 0)
        CopyFileRange(output, *FS, ghost.OffsetOriginal + int64_t{sizeof(TForgeFileData)}, ghost.CopySize);
    output.SetPosition(Header.FileDataOffset.get() + int64_t{offsetof(TForgeFileData, NextFileData)});
    WriteInt64(output, ghost.OffsetModded);
}

}  // namespace kestrin::anvil
