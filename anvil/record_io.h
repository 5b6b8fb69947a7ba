#pragma once

#include <type_traits>

#include "anvil/records.h"
#include "streams/stream.h"

// Records move between a stream and memory as their byte images.
namespace kestrin::anvil {

template <typename Record>
concept ForgeRecord = std::is_trivially_copyable_v<Record> && alignof(Record) == 1;

// A plain read of the record's size: bytes the stream cannot deliver stay zero.
template <ForgeRecord Record>
Record ReadRecord(TStream& stream) {
    Record record{};
    stream.Read(&record, sizeof record);
    return record;
}

template <ForgeRecord Record>
void WriteRecord(TStream& stream, const Record& record) {
    stream.WriteBuffer(&record, sizeof record);
}

}  // namespace kestrin::anvil
