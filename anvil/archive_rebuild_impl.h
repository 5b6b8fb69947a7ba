#pragma once

// The rebuild of every archive version: template definitions that only the version sources
// (v25.cpp to v29.cpp) include, each instantiating them for its version.

#include <optional>

#include "anvil/archive.h"
#include "anvil/entry_reader.h"
#include "anvil/import_account.h"
#include "anvil/import_file.h"
#include "anvil/messages.h"
#include "anvil/output_name.h"
#include "anvil/padding.h"
#include "anvil/placements.h"
#include "anvil/ranges.h"
#include "anvil/rebuild_output.h"
#include "anvil/record_io.h"
#include "anvil/second_block.h"
#include "anvil/table_reader.h"
#include "platform/error.h"
#include "platform/folder_listing.h"
#include "streams/file_copy.h"
#include "streams/pending_file.h"

namespace kestrin::anvil {

// The rebuilt archive keeps everything in front of the first entry's region, the prefix, and
// rewrites the first block's tables inside it; the entries follow one after the other.
template <typename Layout>
ImportAccount Archive<Layout>::ImportAll(const std::string& folder, Progress& progress) {
    const int64_t prefixSize = PrefixSize();
    if (!TablesLieInPrefix(prefixSize)) throw CannotRebuild(messages::TablesOutsidePrefix);
    // Opened first: a folder that cannot be read fails the import before anything is written.
    platform::FolderListing listing(folder);
    const std::string target = path_ + ".NEW";
    std::optional<PendingFile> rebuilt;
    try {
        CheckNotTheArchive(file_, target);
        // A private archive stays private in its rebuilt form.
        rebuilt.emplace(target, &file_);
    } catch (const Error& error) {
        throw CannotRebuild(error.what());
    }
    auto& output = rebuilt->Stream();
    CopyFileRange(output, file_, 0, prefixSize);
    TakenFiles taken(entryCount_);
    if (entryCount_ > 0) {
        const Placements placements = WriteEntries(output, folder, progress, taken);
        RewriteTables(output, placements);
        if (CarriesSecondBlock()) CarrySecondBlock(output, progress);
    }
    ImportAccount account;
    account.entries = entryCount_;
    account.taken = taken.Count();
    NoteUnusedFiles(listing, taken, account);
    rebuilt->Commit();
    return account;
}

// In front of the first entry's region; without a first entry there is nothing to replace and
// the whole archive is kept.
template <typename Layout>
int64_t Archive<Layout>::PrefixSize() {
    if (entryCount_ == 0) return file_.Size();
    return TableReader<IndexRecord>(file_, firstBlock_.indexTableOffset, 1).Next().RegionOffset();
}

// The tables are rewritten in place inside the prefix; anywhere else they would overwrite entry
// data. A carried block is linked from the first block's record, which must be there too.
template <typename Layout>
bool Archive<Layout>::TablesLieInPrefix(int64_t prefixSize) const {
    if (entryCount_ == 0) return true;
    const auto count = static_cast<int64_t>(entryCount_);
    return RangeWithin(firstBlock_.indexTableOffset, count * int64_t{sizeof(IndexRecord)}, prefixSize) &&
           RangeWithin(firstBlock_.nameTableOffset, count * int64_t{sizeof(NameRecord)}, prefixSize) &&
           (!CarriesSecondBlock() || RangeWithin(header_.firstBlockOffset, sizeof(FileDataBlock), prefixSize));
}

template <typename Layout>
bool Archive<Layout>::CarriesSecondBlock() const {
    const bool chained = firstBlock_.nextBlockOffset != -1;
    switch (Layout::CarriesSecondBlock) {
        case SecondBlockRule::Never: return false;
        case SecondBlockRule::WhenAC1AndChained: return IsAC1() && chained;
        case SecondBlockRule::WhenChained: return chained;
    }
    return false;
}

// Each entry's data comes from its exported file when there is one, and its sizes with it;
// otherwise from the source archive, with the sizes as read.
template <typename Layout>
Placements Archive<Layout>::WriteEntries(FileStream& output, const std::string& folder, Progress& progress,
                                         TakenFiles& taken) {
    Placements placements(entryCount_);
    RebuildOutput entries(output, file_);
    EntryReader<Layout> reader(file_, firstBlock_);
    for (int32_t i = 0; i < entryCount_; ++i) {
        const Entry entry = reader.Next();
        placements.Place(i, entries.Position());
        progress.EntryStarts(entry);
        const std::string fileName = ExportedFileName(entry.name);
        auto exported = OpenImportFile(folder + fileName);
        std::optional<int32_t> newSize;
        if (exported) {
            newSize = static_cast<int32_t>(exported->Size());
            placements.Resize(i, *newSize);
            taken.Take(i, fileName);
        }
        progress.CopyStarts(newSize.value_or(entry.size));
        if constexpr (Layout::HasRawRecords) {
            RawRecord raw = reader.Raw();
            if (newSize) raw.dataSize = *newSize;
            entries.Write(&raw, sizeof raw);
        }
        const int64_t start = entries.Position();
        if (exported)
            entries.Copy(*exported, 0, *newSize);
        else
            entries.Copy(file_, entry.dataOffset, entry.size);
        WritePadding(entries, i, entries.Position() - start);
    }
    entries.Flush();
    return placements;
}

template <typename Layout>
void Archive<Layout>::WritePadding(RebuildOutput& output, int32_t index, int64_t dataSize) {
    if constexpr (Layout::Padding == EntryPadding::ToPositionBlock)
        output.WriteZeros(PositionPadding(output.Position(), index, entryCount_, IsAC1()));
    else if constexpr (Layout::Padding == EntryPadding::ToRecordSizeBlock)
        output.WriteZeros(RecordSizePadding(dataSize));
}

// The first block's tables as read, each entry at its new place, with its new size when it came
// from a file.
template <typename Layout>
void Archive<Layout>::RewriteTables(FileStream& output, const Placements& placements) {
    RewriteTable<IndexRecord>(file_, output, firstBlock_.indexTableOffset, entryCount_,
                              [&](IndexRecord& record, int32_t i) {
                                  record.SetRegionOffset(placements.Offset(i));
                                  if (const auto size = placements.NewSize(i)) record.dataSize = *size;
                              });
    RewriteTable<NameRecord>(file_, output, firstBlock_.nameTableOffset, entryCount_,
                             [&](NameRecord& record, int32_t i) {
                                 if (const auto size = placements.NewSize(i)) record.dataSize = *size;
                             });
}

// The second block's record moves to the end of the rebuilt archive, followed by everything
// behind it in the source, where its tables are; its table offsets move by the same distance.
template <typename Layout>
void Archive<Layout>::CarrySecondBlock(FileStream& output, Progress& progress) {
    if constexpr (Layout::AnnouncesSecondBlock) progress.SecondBlockStarts();
    const int64_t sourceOffset = firstBlock_.nextBlockOffset;
    const int64_t rebuiltOffset = output.Size();
    const int64_t shift = OffsetDistance(rebuiltOffset, sourceOffset);
    auto block = ReadRecordAt<FileDataBlock>(file_, sourceOffset);
    block.indexTableOffset = ShiftedOffset(block.indexTableOffset, shift);
    block.nameTableOffset = ShiftedOffset(block.nameTableOffset, shift);
    output.SetPosition(rebuiltOffset);
    WriteRecord(output, block);
    const int64_t tailSize = SecondBlockTailSize(sourceOffset, file_.Size());
    if (tailSize > 0) CopyFileRange(output, file_, sourceOffset + int64_t{sizeof(FileDataBlock)}, tailSize);
    le<int64_t> link{};
    link = rebuiltOffset;
    output.SetPosition(header_.firstBlockOffset + int64_t{offsetof(FileDataBlock, nextBlockOffset)});
    WriteRecord(output, link);
}

}  // namespace kestrin::anvil
