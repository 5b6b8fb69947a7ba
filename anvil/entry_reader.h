#pragma once

#include <string>

#include "anvil/archive_error.h"
#include "anvil/entry.h"
#include "anvil/names.h"
#include "anvil/ranges.h"
#include "anvil/records.h"
#include "anvil/record_io.h"
#include "anvil/table_reader.h"

namespace kestrin::anvil {

// The entries of an archive's first file-data block, one after the other from entry 0, each from
// its index record, its name record and, in versions with raw records, its raw record. Every
// entry is checked as it is read, so that no entry that cannot be whole is ever written: its
// name is UTF-8, its raw record and its data lie inside the file and its size is not negative.
// An empty entry has no data to place, wherever its offset points.
template <typename Layout>
class EntryReader {
public:
    EntryReader(FileStream& file, const FileDataBlock& block)
        : file_(file),
          fileSize_(file.Size()),
          indexes_(file, block.indexTableOffset, block.entryCount),
          names_(file, block.nameTableOffset, block.entryCount) {}

    // The next entry; raises ArchiveError for one at fault.
    Entry Next() {
        Entry entry = ReadNext();
        entry.name = EntryName(entry.index, storedName_);
        entry.storedName = storedName_;
        return entry;
    }

    // The next entry without its name, for a pass that only checks: a name costs more to make
    // than everything else an entry holds.
    Entry NextUnnamed() { return ReadNext(); }

    // The raw record of the entry last given (versions with raw records).
    const RawRecord& Raw() const { return raw_; }

    // Names the entry last given, as it is exported.
    FaultyEntry Faulty(const Entry& entry) const {
        return {entry.index, ExportedFileName(EntryName(entry.index, storedName_))};
    }

private:
    static std::string EntryName(int32_t index, const std::string& storedName) {
        return std::to_string(index) + "-" + SanitizeName(storedName);
    }

    Entry ReadNext() {
        const auto& index = indexes_.Next();
        Entry entry;
        entry.index = next_++;
        auto name = DecodeName(names_.Next().name);
        if (!name) throw ArchiveError(ArchiveFault::NameNotUtf8, FaultyEntry{entry.index, {}});
        storedName_ = std::move(*name);
        if constexpr (Layout::HasRawRecords) {
            if (!RangeWithin(index.RegionOffset(), sizeof(RawRecord), fileSize_))
                throw ArchiveError(ArchiveFault::RecordPastEnd, Faulty(entry));
            raw_ = ReadRecordAt<RawRecord>(file_, index.RegionOffset());
            entry.dataOffset = index.RegionOffset() + int64_t{sizeof(RawRecord)};
            entry.size = raw_.dataSize;
        } else {
            entry.dataOffset = index.RegionOffset();
            entry.size = index.dataSize;
        }
        if (entry.size < 0) throw ArchiveError(ArchiveFault::NegativeSize, Faulty(entry));
        if (entry.size > 0 && !RangeWithin(entry.dataOffset, entry.size, fileSize_))
            throw ArchiveError(ArchiveFault::DataPastEnd, Faulty(entry));
        return entry;
    }

    FileStream& file_;
    int64_t fileSize_;
    TableReader<typename Layout::IndexRecord> indexes_;
    TableReader<typename Layout::NameRecord> names_;
    RawRecord raw_{};
    std::string storedName_;
    int32_t next_ = 0;
};

}  // namespace kestrin::anvil
