#pragma once

// The reading of every archive version: template definitions that only the version sources
// (v25.cpp to v29.cpp) include, each instantiating them for its version.

#include "anvil/archive.h"
#include "anvil/entry_reader.h"
#include "anvil/messages.h"
#include "anvil/ranges.h"
#include "anvil/record_io.h"
#include "platform/error.h"

namespace kestrin::anvil {

// The headers are read with the plain read: whatever lies past the end of the archive reads as
// zeros. The tables and the raw records must lie inside the archive, so that a few bytes cannot
// declare more entries than they hold; the entry data is checked only when it is copied.
template <typename Layout>
Archive<Layout>::Archive(std::string path, FileStream file, const MainHeader& mainHeader)
    : path_(std::move(path)), file_(std::move(file)) {
    header_ = ReadRecordAt<Header>(file_, mainHeader.headerOffset);
    firstBlock_ = ReadRecordAt<FileDataBlock>(file_, header_.firstBlockOffset);
    entryCount_ = firstBlock_.entryCount;
    if (entryCount_ < 0) RaiseRangeError();
    if (!TablesLieInFile()) throw Error(messages::TablesPastEnd);
    CheckEntries();
}

template <typename Layout>
bool Archive<Layout>::IsAC1() const {
    if constexpr (Layout::HasAC1Kind)
        return Layout::IsAC1(header_);
    else
        return false;
}

template <typename Layout>
bool Archive<Layout>::TablesLieInFile() const {
    const int64_t fileSize = file_.Size();
    return TableWithin(firstBlock_.indexTableOffset, entryCount_, sizeof(IndexRecord), fileSize) &&
           TableWithin(firstBlock_.nameTableOffset, entryCount_, sizeof(NameRecord), fileSize);
}

// Every entry is read once before anything is written, so that an archive that cannot be read
// to its end is refused at its start.
template <typename Layout>
void Archive<Layout>::CheckEntries() {
    EntryReader<Layout> entries(file_, firstBlock_);
    for (int32_t i = 0; i < entryCount_; ++i) entries.CheckNext();
}

}  // namespace kestrin::anvil
