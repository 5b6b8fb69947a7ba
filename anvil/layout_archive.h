#pragma once

// The one reading, export and rebuild of every archive version, over the layout of the version
// (layouts.h); archive.cpp makes one for each layout, behind the door of archive.h.

#include <memory>
#include <optional>
#include <string>

#include "anvil/archive.h"
#include "anvil/entry_reader.h"
#include "anvil/import_file.h"
#include "anvil/layouts.h"
#include "anvil/padding.h"
#include "anvil/placements.h"
#include "anvil/ranges.h"
#include "anvil/rebuild_output.h"
#include "anvil/record_io.h"
#include "anvil/second_block.h"
#include "anvil/table_reader.h"
#include "anvil/taken_files.h"
#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/folder_listing.h"
#include "streams/file_copy.h"
#include "streams/file_stream.h"
#include "streams/pending_file.h"

namespace kestrin::anvil {

// What the door asks of an archive of one version.
class ArchiveReader {
public:
    virtual ~ArchiveReader() = default;

    virtual int32_t Version() const = 0;
    virtual int32_t EntryCount() const = 0;
    virtual FileStream& File() = 0;
    virtual std::unique_ptr<EntryCursor> Entries() = 0;
    virtual void Export(const std::string& folder, Progress& progress, const EntryChoice& chosen) = 0;
    virtual RebuiltArchive Rebuild(const std::string& folder, const std::string& target, Progress& progress) = 0;
};

// An archive of the version of `Layout`. It reads its tables a piece at a time whenever it needs
// them, and holds none of them whole.
template <typename Layout>
class LayoutArchive final : public ArchiveReader {
public:
    // Reads the headers of the archive open as `file` and judges it whole (see Archive::Open).
    LayoutArchive(FileStream file, const MainHeader& mainHeader);

    int32_t Version() const override { return Layout::Version; }
    int32_t EntryCount() const override { return entryCount_; }
    FileStream& File() override { return file_; }
    std::unique_ptr<EntryCursor> Entries() override;
    void Export(const std::string& folder, Progress& progress, const EntryChoice& chosen) override;
    RebuiltArchive Rebuild(const std::string& folder, const std::string& target, Progress& progress) override;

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

// The entries of the first file-data block, as the door's range gives them.
template <typename Layout>
class LayoutEntryCursor final : public EntryCursor {
public:
    LayoutEntryCursor(FileStream& file, const FileDataBlock& block) : entries_(file, block), left_(block.entryCount) {}

    std::optional<Entry> Next() override {
        if (left_ == 0) return std::nullopt;
        --left_;
        return entries_.Next();
    }

private:
    EntryReader<Layout> entries_;
    int32_t left_;
};

template <typename Layout>
std::unique_ptr<EntryCursor> LayoutArchive<Layout>::Entries() {
    return std::make_unique<LayoutEntryCursor<Layout>>(file_, firstBlock_);
}

template <typename Layout>
LayoutArchive<Layout>::LayoutArchive(FileStream file, const MainHeader& mainHeader) : file_(std::move(file)) {
    header_ = ReadRecordAt<Header>(file_, mainHeader.headerOffset);
    firstBlock_ = ReadRecordAt<FileDataBlock>(file_, header_.firstBlockOffset);
    CheckHeaders(mainHeader);
    entryCount_ = firstBlock_.entryCount;
    if (entryCount_ < 0) RaiseRangeError();
    CheckTables();
    CheckSecondBlock();
    CheckEntries();
}

template <typename Layout>
bool LayoutArchive<Layout>::IsAC1() const {
    if constexpr (Layout::HasAC1Kind)
        return Layout::IsAC1(header_);
    else
        return false;
}

// An archive cut inside its headers would read as one without entries.
template <typename Layout>
void LayoutArchive<Layout>::CheckHeaders(const MainHeader& mainHeader) const {
    const int64_t fileSize = file_.Size();
    if (!RangeWithin(0, sizeof(MainHeader), fileSize) ||
        !RangeWithin(mainHeader.headerOffset, sizeof(Header), fileSize) ||
        !RangeWithin(header_.firstBlockOffset, sizeof(FileDataBlock), fileSize))
        throw ArchiveError(ArchiveFault::HeadersPastEnd);
}

// The tables must lie inside the archive, so that a few bytes cannot declare more entries than
// they hold.
template <typename Layout>
void LayoutArchive<Layout>::CheckTables() const {
    const int64_t fileSize = file_.Size();
    if (!TableWithin(firstBlock_.indexTableOffset, entryCount_, sizeof(IndexRecord), fileSize) ||
        !TableWithin(firstBlock_.nameTableOffset, entryCount_, sizeof(NameRecord), fileSize))
        throw ArchiveError(ArchiveFault::TablesPastEnd);
}

// A rebuild carries the second block with its tables: one cut short would be completed with
// zeros.
template <typename Layout>
void LayoutArchive<Layout>::CheckSecondBlock() {
    if (!CarriesSecondBlock()) return;
    const int64_t fileSize = file_.Size();
    const int64_t offset = firstBlock_.nextBlockOffset;
    if (!RangeWithin(offset, sizeof(FileDataBlock), fileSize)) throw ArchiveError(ArchiveFault::SecondBlockPastEnd);
    const auto block = ReadRecordAt<FileDataBlock>(file_, offset);
    if (block.entryCount < 0 || !TableWithin(block.indexTableOffset, block.entryCount, sizeof(IndexRecord), fileSize) ||
        !TableWithin(block.nameTableOffset, block.entryCount, sizeof(NameRecord), fileSize))
        throw ArchiveError(ArchiveFault::SecondBlockPastEnd);
}

// Every entry is read once before anything is written, so that an archive that cannot be read
// to its end is refused at its start. Entries of a whole archive never share their data.
template <typename Layout>
void LayoutArchive<Layout>::CheckEntries() {
    EntryReader<Layout> entries(file_, firstBlock_);
    const int64_t fileSize = file_.Size();
    int64_t total = 0;
    for (int32_t i = 0; i < entryCount_; ++i) {
        const Entry entry = entries.NextUnnamed();
        total += entry.size;
        if (total > fileSize) throw ArchiveError(ArchiveFault::DataExceedsArchive, entries.Faulty(entry));
    }
}

// How far a copy is, told to the caller's progress.
inline CopyReport ReportTo(Progress& progress) {
    return [&progress](int64_t done) { progress.Copied(done); };
}

template <typename Layout>
void LayoutArchive<Layout>::Export(const std::string& folder, Progress& progress, const EntryChoice& chosen) {
    const CopyReport report = ReportTo(progress);
    EntryReader<Layout> entries(file_, firstBlock_);
    for (int32_t i = 0; i < entryCount_; ++i) {
        const Entry entry = entries.Next();
        if (chosen && !chosen(entry)) continue;
        progress.EntryStarts(entry);
        const std::string path = folder + ExportedFileName(entry.name);
        progress.CopyStarts(entry.size);
        // Creating a file at the archive's own name would remove the archive's name, and with it
        // the source.
        if (!WriteRangeAsFile(file_, entry.dataOffset, entry.size, path, &file_, report))
            throw ArchiveError(ArchiveFault::OutputIsArchive, std::nullopt, platform::FullPath(path));
    }
}

// The rebuilt archive keeps everything in front of the first entry's region, the prefix, and
// rewrites the first block's tables inside it; the entries follow one after the other.
template <typename Layout>
RebuiltArchive LayoutArchive<Layout>::Rebuild(const std::string& folder, const std::string& target,
                                              Progress& progress) {
    const int64_t prefixSize = PrefixSize();
    if (!TablesLieInPrefix(prefixSize))
        throw CannotRebuild(std::make_exception_ptr(ArchiveError(ArchiveFault::TablesOutsidePrefix)));
    // Opened first: a folder that cannot be read fails the import before anything is written.
    platform::FolderListing listing(folder);
    std::unique_ptr<PendingFile> rebuilt;
    try {
        if (file_.IsNamedBy(target))
            throw ArchiveError(ArchiveFault::OutputIsArchive, std::nullopt, platform::FullPath(target));
        platform::CheckReplaceable(target);
        // A private archive stays private in its rebuilt form.
        rebuilt = std::make_unique<PendingFile>(target, &file_);
    } catch (const Error&) {
        throw CannotRebuild(std::current_exception());
    }
    auto& output = rebuilt->Stream();
    output.CopyFrom(file_, 0, prefixSize);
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
    return RebuiltArchive(std::move(rebuilt), file_, std::move(account));
}

// In front of the first entry's region; without a first entry there is nothing to replace and
// the whole archive is kept.
template <typename Layout>
int64_t LayoutArchive<Layout>::PrefixSize() {
    if (entryCount_ == 0) return file_.Size();
    return TableReader<IndexRecord>(file_, firstBlock_.indexTableOffset, 1).Next().RegionOffset();
}

// The tables are rewritten in place inside the prefix; anywhere else they would overwrite entry
// data. A carried block is linked from the first block's record, which must be there too.
template <typename Layout>
bool LayoutArchive<Layout>::TablesLieInPrefix(int64_t prefixSize) const {
    if (entryCount_ == 0) return true;
    const auto count = static_cast<int64_t>(entryCount_);
    return RangeWithin(firstBlock_.indexTableOffset, count * int64_t{sizeof(IndexRecord)}, prefixSize) &&
           RangeWithin(firstBlock_.nameTableOffset, count * int64_t{sizeof(NameRecord)}, prefixSize) &&
           (!CarriesSecondBlock() || RangeWithin(header_.firstBlockOffset, sizeof(FileDataBlock), prefixSize));
}

template <typename Layout>
bool LayoutArchive<Layout>::CarriesSecondBlock() const {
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
Placements LayoutArchive<Layout>::WriteEntries(FileStream& output, const std::string& folder, Progress& progress,
                                               TakenFiles& taken) {
    Placements placements(entryCount_);
    const CopyReport report = ReportTo(progress);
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
            entries.Copy(*exported, 0, *newSize, report);
        else
            entries.Copy(file_, entry.dataOffset, entry.size, report);
        WritePadding(entries, i, entries.Position() - start);
    }
    entries.Flush();
    return placements;
}

template <typename Layout>
void LayoutArchive<Layout>::WritePadding(RebuildOutput& output, int32_t index, int64_t dataSize) {
    if constexpr (Layout::Padding == EntryPadding::ToPositionBlock)
        output.WriteZeros(PositionPadding(output.Position(), index, entryCount_, IsAC1()));
    else if constexpr (Layout::Padding == EntryPadding::ToRecordSizeBlock)
        output.WriteZeros(RecordSizePadding(dataSize));
}

// The first block's tables as read, each entry at its new place, with its new size when it came
// from a file.
template <typename Layout>
void LayoutArchive<Layout>::RewriteTables(FileStream& output, const Placements& placements) {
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
void LayoutArchive<Layout>::CarrySecondBlock(FileStream& output, Progress& progress) {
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
    if (tailSize > 0) output.CopyFrom(file_, sourceOffset + int64_t{sizeof(FileDataBlock)}, tailSize);
    le<int64_t> link{};
    link = rebuiltOffset;
    output.SetPosition(header_.firstBlockOffset + int64_t{offsetof(FileDataBlock, nextBlockOffset)});
    WriteRecord(output, link);
}
}  // namespace kestrin::anvil
