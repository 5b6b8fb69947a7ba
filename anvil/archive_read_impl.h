#pragma once

// The reading of every archive version: template definitions that only the version sources
// (v25.cpp to v29.cpp) include, each instantiating them for its version.

#include "anvil/archive.h"
#include "anvil/entry_reader.h"
#include "anvil/ranges.h"
#include "anvil/record_io.h"
#include "platform/error.h"

namespace kestrin::anvil {

template <typename Layout>
Archive<Layout>::Archive(FileStream file, const MainHeader& mainHeader) : file_(std::move(file)) {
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
bool Archive<Layout>::IsAC1() const {
    if constexpr (Layout::HasAC1Kind)
        return Layout::IsAC1(header_);
    else
        return false;
}

// An archive cut inside its headers would read as one without entries.
template <typename Layout>
void Archive<Layout>::CheckHeaders(const MainHeader& mainHeader) const {
    const int64_t fileSize = file_.Size();
    if (!RangeWithin(0, sizeof(MainHeader), fileSize) ||
        !RangeWithin(mainHeader.headerOffset, sizeof(Header), fileSize) ||
        !RangeWithin(header_.firstBlockOffset, sizeof(FileDataBlock), fileSize))
        throw ArchiveError(ArchiveFault::HeadersPastEnd);
}

// The tables must lie inside the archive, so that a few bytes cannot declare more entries than
// they hold.
template <typename Layout>
void Archive<Layout>::CheckTables() const {
    const int64_t fileSize = file_.Size();
    if (!TableWithin(firstBlock_.indexTableOffset, entryCount_, sizeof(IndexRecord), fileSize) ||
        !TableWithin(firstBlock_.nameTableOffset, entryCount_, sizeof(NameRecord), fileSize))
        throw ArchiveError(ArchiveFault::TablesPastEnd);
}

// A rebuild carries the second block with its tables: one cut short would be completed with
// zeros.
template <typename Layout>
void Archive<Layout>::CheckSecondBlock() {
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
void Archive<Layout>::CheckEntries() {
    EntryReader<Layout> entries(file_, firstBlock_);
    const int64_t fileSize = file_.Size();
    int64_t total = 0;
    for (int32_t i = 0; i < entryCount_; ++i) {
        const Entry entry = entries.NextUnnamed();
        total += entry.size;
        if (total > fileSize) throw ArchiveError(ArchiveFault::DataExceedsArchive, entries.Faulty(entry));
    }
}

}  // namespace kestrin::anvil
