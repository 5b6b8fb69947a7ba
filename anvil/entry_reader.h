#pragma once

#include <string>

#include "anvil/entry.h"
#include "anvil/messages.h"
#include "anvil/names.h"
#include "anvil/ranges.h"
#include "anvil/records.h"
#include "anvil/table_reader.h"
#include "platform/error.h"

namespace kestrin::anvil {

// The entries of an archive's first file-data block, one after the other from entry 0, each from
// its index record, its name record and, in versions with raw records, its raw record.
template <typename Layout>
class EntryReader {
public:
    EntryReader(FileStream& file, const FileDataBlock& block)
        : file_(file),
          fileSize_(file.Size()),
          indexes_(file, block.indexTableOffset, block.entryCount),
          names_(file, block.nameTableOffset, block.entryCount) {}

    // The next entry. Raises Error for a stored name that is not UTF-8, and for a raw record
    // that does not lie whole inside the file: it would read as zeros, its entry as empty, and an
    // archive cut short would pass for a whole one.
    Entry Next() {
        const auto& index = indexes_.Next();
        Entry entry;
        entry.index = next_++;
        entry.name = std::to_string(entry.index) + "-" + SanitizeName(DecodeName(names_.Next().name));
        if constexpr (Layout::HasRawRecords) {
            CheckRawRecord(index);
            file_.SetPosition(index.RegionOffset());
            file_.ReadExact(&raw_, sizeof raw_);
            entry.dataOffset = file_.Position();
            entry.size = raw_.dataSize;
        } else {
            entry.dataOffset = index.RegionOffset();
            entry.size = index.dataSize;
        }
        return entry;
    }

    // Checks the next entry as Next does, without reading its raw record.
    void CheckNext() {
        const auto& index = indexes_.Next();
        DecodeName(names_.Next().name);
        ++next_;
        if constexpr (Layout::HasRawRecords) CheckRawRecord(index);
    }

    // The raw record of the entry last given (versions with raw records).
    const RawRecord& Raw() const { return raw_; }

private:
    void CheckRawRecord(const typename Layout::IndexRecord& index) const {
        if (!RangeWithin(index.RegionOffset(), sizeof(RawRecord), fileSize_)) throw Error(messages::RecordsPastEnd);
    }

    FileStream& file_;
    int64_t fileSize_;
    TableReader<typename Layout::IndexRecord> indexes_;
    TableReader<typename Layout::NameRecord> names_;
    RawRecord raw_{};
    int32_t next_ = 0;
};

}  // namespace kestrin::anvil
