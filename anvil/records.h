#pragma once

#include <cstddef>

#include "anvil/le.h"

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
static_assert(offsetof(TForgeMainHeader, Magic) == 0);
static_assert(offsetof(TForgeMainHeader, BNull) == 8);
static_assert(offsetof(TForgeMainHeader, PkgVersion) == 9);
static_assert(offsetof(TForgeMainHeader, HeaderOffset) == 13);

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
static_assert(offsetof(TForgeHeaderV25, FileCount) == 0);
static_assert(offsetof(TForgeHeaderV25, VerControl1) == 4);
static_assert(offsetof(TForgeHeaderV25, Unknown1) == 8);
static_assert(offsetof(TForgeHeaderV25, Unknown2) == 16);
static_assert(offsetof(TForgeHeaderV25, MaxCount) == 24);
static_assert(offsetof(TForgeHeaderV25, VerControl2) == 28);
static_assert(offsetof(TForgeHeaderV25, FileDataOffset) == 32);

struct TForgeHeaderV26 {
    le<int32_t> FileCount;
    bytes<12> Unknown1;
    le<int64_t> Unknown2;
    le<int32_t> MaxCount;
    le<int32_t> Unknown3;
    le<int64_t> FileDataOffset;
};
static_assert(sizeof(TForgeHeaderV26) == 40);
static_assert(offsetof(TForgeHeaderV26, FileCount) == 0);
static_assert(offsetof(TForgeHeaderV26, Unknown1) == 4);
static_assert(offsetof(TForgeHeaderV26, Unknown2) == 16);
static_assert(offsetof(TForgeHeaderV26, MaxCount) == 24);
static_assert(offsetof(TForgeHeaderV26, Unknown3) == 28);
static_assert(offsetof(TForgeHeaderV26, FileDataOffset) == 32);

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
static_assert(offsetof(TForgeHeaderV27, FileCount) == 0);
static_assert(offsetof(TForgeHeaderV27, VerControl1) == 4);
static_assert(offsetof(TForgeHeaderV27, Unknown1) == 12);
static_assert(offsetof(TForgeHeaderV27, Unknown2) == 20);
static_assert(offsetof(TForgeHeaderV27, MaxCount) == 28);
static_assert(offsetof(TForgeHeaderV27, VerControl2) == 32);
static_assert(offsetof(TForgeHeaderV27, FileDataOffset) == 36);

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
static_assert(offsetof(TForgeFileData, IndexCount) == 0);
static_assert(offsetof(TForgeFileData, Unknown1) == 4);
static_assert(offsetof(TForgeFileData, IndexTableOffset) == 8);
static_assert(offsetof(TForgeFileData, NextFileData) == 16);
static_assert(offsetof(TForgeFileData, IndexStart) == 24);
static_assert(offsetof(TForgeFileData, IndexEnd) == 28);
static_assert(offsetof(TForgeFileData, NameTableOffset) == 32);
static_assert(offsetof(TForgeFileData, Unknown2) == 40);

// Versions 25 and 26.
struct TForgeIndexTableV25 {
    le<int64_t> RAWTableOffset;  // the entry's raw data record, its data 440 bytes further on
    le<int32_t> FileDataID;
    le<int32_t> RAWDataSize;  // entry data size, set by a rebuild; the reader takes the raw record's
};
static_assert(sizeof(TForgeIndexTableV25) == 16);
static_assert(offsetof(TForgeIndexTableV25, RAWTableOffset) == 0);
static_assert(offsetof(TForgeIndexTableV25, FileDataID) == 8);
static_assert(offsetof(TForgeIndexTableV25, RAWDataSize) == 12);

// Versions 27, 28 and 29.
struct TForgeIndexTableV27 {
    le<int64_t> RAWTableOffset;  // the entry data itself
    le<int64_t> FileDataID;
    le<int32_t> RAWDataSize;  // entry data size
};
static_assert(sizeof(TForgeIndexTableV27) == 20);
static_assert(offsetof(TForgeIndexTableV27, RAWTableOffset) == 0);
static_assert(offsetof(TForgeIndexTableV27, FileDataID) == 8);
static_assert(offsetof(TForgeIndexTableV27, RAWDataSize) == 16);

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
static_assert(offsetof(TForgeNameTableV25, RAWSize) == 0);
static_assert(offsetof(TForgeNameTableV25, FileID) == 4);
static_assert(offsetof(TForgeNameTableV25, Unknown1) == 12);
static_assert(offsetof(TForgeNameTableV25, NextFileCount) == 28);
static_assert(offsetof(TForgeNameTableV25, PrevFileCount) == 32);
static_assert(offsetof(TForgeNameTableV25, Unknown2) == 36);
static_assert(offsetof(TForgeNameTableV25, TimeStamp) == 40);
static_assert(offsetof(TForgeNameTableV25, Name) == 44);
static_assert(offsetof(TForgeNameTableV25, Unknown) == 172);
static_assert(offsetof(TForgeNameTableV27, Unknown) == 172);
static_assert(offsetof(TForgeNameTableV29, Unknown) == 172);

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
static_assert(offsetof(TForgeRAWDataTable, FILEDATA) == 0);
static_assert(offsetof(TForgeRAWDataTable, FileName) == 8);
static_assert(offsetof(TForgeRAWDataTable, Unknown1) == 136);
static_assert(offsetof(TForgeRAWDataTable, FileID) == 391);
static_assert(offsetof(TForgeRAWDataTable, RAWSize) == 395);
static_assert(offsetof(TForgeRAWDataTable, FileDataID) == 399);
static_assert(offsetof(TForgeRAWDataTable, Unknown2) == 407);
static_assert(offsetof(TForgeRAWDataTable, TimeStamp) == 431);
static_assert(offsetof(TForgeRAWDataTable, Unknown3) == 435);

}  // namespace kestrin::anvil
