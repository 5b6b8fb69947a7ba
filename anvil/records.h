#pragma once

#include <type_traits>

#include "anvil/le.h"
#include "streams/stream.h"

// The records of a .forge archive, each the exact byte image of its place in the file. Every
// offset field is absolute from the start of the archive. Fields named Unknown are carried
// through a rebuild unchanged.
namespace kestrin::anvil {

// At byte 0 of every archive.
struct TForgeMainHeader {
    bytes<8> Magic;            // archive signature, never compared
    uint8_t BNull;
    le<int32_t> PkgVersion;    // archive version, 25 to 29 handled
    le<int32_t> HeaderOffset;  // signed 32-bit, widened before seeking
};
static_assert(sizeof(TForgeMainHeader) == 17);

struct TForgeHeaderV25 {
    le<int32_t> FileCount;  // as the header states it; the entry count comes from the file-data block
    le<int32_t> VerControl1;
    le<int64_t> Unknown1;
    le<int64_t> Unknown2;
    le<int32_t> MaxCount;
    le<int32_t> VerControl2;
    le<int64_t> FileDataOffset;  // first file-data block
};
static_assert(sizeof(TForgeHeaderV25) == 40);

struct TForgeHeaderV26 {
    le<int32_t> FileCount;
    bytes<12> Unknown1;
    le<int64_t> Unknown2;
    le<int32_t> MaxCount;
    le<int32_t> Unknown3;
    le<int64_t> FileDataOffset;
};
static_assert(sizeof(TForgeHeaderV26) == 40);

// Versions 27, 28 and 29.
struct TForgeHeaderV27 {
    le<int32_t> FileCount;
    le<int64_t> VerControl1;
    le<int64_t> Unknown1;
    le<int64_t> Unknown2;
    le<int32_t> MaxCount;
    le<int32_t> VerControl2;
    le<int64_t> FileDataOffset;
};
static_assert(sizeof(TForgeHeaderV27) == 44);

// A file-data block: the entry tables of one block, and the link to the next block.
struct TForgeFileData {
    le<int32_t> IndexCount;  // index records and name records of this block
    le<int32_t> Unknown1;
    le<int64_t> IndexTableOffset;
    le<int64_t> NextFileData;  // next block, -1 when there is none
    le<int32_t> IndexStart;
    le<int32_t> IndexEnd;
    le<int64_t> NameTableOffset;
    le<int64_t> Unknown2;
};
static_assert(sizeof(TForgeFileData) == 48);

// Versions 25 and 26.
struct TForgeIndexTableV25 {
    le<int64_t> RAWTableOffset;  // the entry's raw data record, its data 440 bytes further on
    le<int32_t> FileDataID;
    le<int32_t> RAWDataSize;  // entry data size, set by a rebuild; the reader takes the raw record's
};
static_assert(sizeof(TForgeIndexTableV25) == 16);

// Versions 27, 28 and 29.
struct TForgeIndexTableV27 {
    le<int64_t> RAWTableOffset;  // the entry data itself
    le<int64_t> FileDataID;
    le<int32_t> RAWDataSize;  // entry data size
};
static_assert(sizeof(TForgeIndexTableV27) == 20);

// The name record; only its trailing unknown bytes differ between the versions.
template <std::size_t TrailingBytes>
struct TForgeNameTable {
    le<int32_t> RAWSize;  // entry data size, set by a rebuild, never read
    le<int64_t> FileID;
    bytes<16> Unknown1;
    le<int32_t> NextFileCount;
    le<int32_t> PrevFileCount;
    le<int32_t> Unknown2;
    le<int32_t> TimeStamp;
    bytes<128> Name;  // UTF-8, ended by the first zero byte or by the end of the field
    bytes<TrailingBytes> Unknown;
};
using TForgeNameTableV25 = TForgeNameTable<16>;   // versions 25 and 26
using TForgeNameTableV27 = TForgeNameTable<20>;   // versions 27 and 28
using TForgeNameTableV29 = TForgeNameTable<148>;  // version 29
static_assert(sizeof(TForgeNameTableV25) == 188);
static_assert(sizeof(TForgeNameTableV27) == 192);
static_assert(sizeof(TForgeNameTableV29) == 320);

// Versions 25 and 26: stands in front of each entry's data.
struct TForgeRAWDataTable {
    bytes<8> FILEDATA;
    bytes<128> FileName;  // the entry's name is taken from the name record instead
    bytes<255> Unknown1;
    le<int32_t> FileID;
    le<int32_t> RAWSize;  // entry data size (versions 25 and 26 read it from here)
    le<int64_t> FileDataID;
    bytes<24> Unknown2;
    le<int32_t> TimeStamp;
    bytes<5> Unknown3;
};
static_assert(sizeof(TForgeRAWDataTable) == 440);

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
