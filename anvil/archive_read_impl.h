#pragma once

// The reader of every archive version: template definitions that only the version sources
// (v25.cpp to v29.cpp) include, each instantiating them for its version.

#include "anvil/archive.h"
#include "anvil/messages.h"
#include "anvil/names.h"
#include "anvil/ranges.h"
#include "anvil/record_io.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/filesystem.h"

namespace kestrin::anvil {

template <typename Layout, typename Derived>
std::optional<Derived> TForgeArchive<Layout, Derived>::Create(const std::string& FileName) {
    // The loader has checked this already; the file may have gone since.
    if (!platform::FileExists(FileName)) {
        platform::console::WriteError(messages::FileNotFoundStart + FileName + messages::FileNotFoundEnd);
        return std::nullopt;
    }
    Derived forge;
    forge.FileLink = FileName;
    if (!forge.ReadTables()) return std::nullopt;
    return forge;
}

// The headers are read with the plain read: whatever lies past the end of the archive reads as
// zeros. The tables and the raw data records must lie inside the archive, so that a few bytes
// cannot declare more entries than they hold; the entry data is checked only when it is copied.
template <typename Layout, typename Derived>
bool TForgeArchive<Layout, Derived>::ReadTables() {
    try {
        FS.emplace(FileLink, TFileStream::Mode::OpenRead);
    } catch (const Error& error) {
        platform::console::WriteError(error.what());
        return false;
    }
    MainHeader = ReadRecord<TForgeMainHeader>(*FS);
    FS->SetPosition(MainHeader.HeaderOffset.get());
    Header = ReadRecord<TForgeHeader>(*FS);
    if constexpr (Layout::HasAC1Kind) Is_AC1 = Layout::IsAC1(Header);
    FS->SetPosition(Header.FileDataOffset.get());
    FILEDATA = ReadRecord<TForgeFileData>(*FS);

    FileCount = FILEDATA.IndexCount.get();
    if (FileCount < 0) RaiseRangeError();
    if (!TablesLieInFile()) throw Error(messages::TablesPastEnd);
    Files.resize(static_cast<std::size_t>(FileCount));

    ReadIndexTable();
    ReadNameTable();
    if constexpr (Layout::HasRAWDataTable) ReadRAWDataTable();
    return true;
}

template <typename Layout, typename Derived>
bool TForgeArchive<Layout, Derived>::TablesLieInFile() const {
    const int64_t fileSize = FS->Size();
    return TableWithin(FILEDATA.IndexTableOffset.get(), FileCount, sizeof(TForgeIndexTable), fileSize) &&
           TableWithin(FILEDATA.NameTableOffset.get(), FileCount, sizeof(TForgeNameTable), fileSize);
}

template <typename Layout, typename Derived>
void TForgeArchive<Layout, Derived>::ReadIndexTable() {
    FS->SetPosition(FILEDATA.IndexTableOffset.get());
    IndexTable.assign(Files.size(), TForgeIndexTable{});
    FS->Read(IndexTable.data(), static_cast<int64_t>(IndexTable.size() * sizeof(TForgeIndexTable)));
    if constexpr (!Layout::HasRAWDataTable) {
        for (std::size_t i = 0; i < Files.size(); ++i) {
            Files[i].Offset = IndexTable[i].RAWTableOffset.get();
            Files[i].Size = IndexTable[i].RAWDataSize.get();
        }
    }
}

template <typename Layout, typename Derived>
void TForgeArchive<Layout, Derived>::ReadNameTable() {
    FS->SetPosition(FILEDATA.NameTableOffset.get());
    NameTable.assign(Files.size(), TForgeNameTable{});
    FS->Read(NameTable.data(), static_cast<int64_t>(NameTable.size() * sizeof(TForgeNameTable)));
    for (std::size_t i = 0; i < Files.size(); ++i)
        Files[i].Name = std::to_string(i) + "-" + SanitizeName(DecodeName(NameTable[i].Name));
}

// The size of an entry comes from its raw data record, and its data follows that record. A
// record past the end would read as zeros, its entry as empty: an archive cut short would export
// and rebuild as if it were whole.
template <typename Layout, typename Derived>
void TForgeArchive<Layout, Derived>::ReadRAWDataTable() {
    RAWDataTable.assign(Files.size(), TForgeRAWDataTable{});
    const int64_t fileSize = FS->Size();
    for (std::size_t i = 0; i < Files.size(); ++i) {
        const int64_t recordOffset = IndexTable[i].RAWTableOffset.get();
        if (!RangeWithin(recordOffset, sizeof(TForgeRAWDataTable), fileSize)) throw Error(messages::RecordsPastEnd);
        FS->SetPosition(recordOffset);
        FS->ReadBuffer(&RAWDataTable[i], sizeof(TForgeRAWDataTable));
        Files[i].Offset = FS->Position();
        Files[i].Size = RAWDataTable[i].RAWSize.get();
    }
}

}  // namespace kestrin::anvil
