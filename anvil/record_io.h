#pragma once

#include <type_traits>

#include "streams/file_stream.h"

// Records move between a file and memory as their byte images.
namespace kestrin::anvil {

template <typename Record>
concept ForgeRecord = std::is_trivially_copyable_v<Record> && alignof(Record) == 1;

// A plain read of the record's size at the file's position: bytes the file does not hold stay zero.
template <ForgeRecord Record>
Record ReadRecord(FileStream& file) {
    Record record{};
    file.Read(&record, sizeof record);
    return record;
}

template <ForgeRecord Record>
Record ReadRecordAt(FileStream& file, int64_t offset) {
    file.SetPosition(offset);
    return ReadRecord<Record>(file);
}

template <ForgeRecord Record>
void WriteRecord(FileStream& file, const Record& record) {
    file.WriteExact(&record, sizeof record);
}

}  // namespace kestrin::anvil
