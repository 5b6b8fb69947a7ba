#pragma once

#include <cstddef>

#include "anvil/le.h"

// The records of a .forge archive, each the exact byte image of its place in the file. Every
// offset field is absolute from the start of the archive. Fields named unknown are carried
// through a rebuild unchanged.
namespace kestrin::anvil {

// At byte 0 of every archive.
struct MainHeader {
    bytes<8> magic;  // archive signature, never compared
    uint8_t nullByte;
    le<int32_t> version;       // 25 to 29 are read
    le<int32_t> headerOffset;  // signed 32-bit, widened before seeking
};
static_assert(sizeof(MainHeader) == 17);
static_assert(offsetof(MainHeader, magic) == 0);
static_assert(offsetof(MainHeader, nullByte) == 8);
static_assert(offsetof(MainHeader, version) == 9);
static_assert(offsetof(MainHeader, headerOffset) == 13);

struct HeaderV25 {
    le<int32_t> fileCount;        // as the header states it; the entry count comes from the file-data block
    le<int32_t> versionControl1;  // 1 in an archive of the AC1 kind
    le<int64_t> unknown1;
    le<int64_t> unknown2;
    le<int32_t> maxCount;
    le<int32_t> versionControl2;  // 2 in an archive of the AC1 kind
    le<int64_t> firstBlockOffset;
};
static_assert(sizeof(HeaderV25) == 40);
static_assert(offsetof(HeaderV25, fileCount) == 0);
static_assert(offsetof(HeaderV25, versionControl1) == 4);
static_assert(offsetof(HeaderV25, unknown1) == 8);
static_assert(offsetof(HeaderV25, unknown2) == 16);
static_assert(offsetof(HeaderV25, maxCount) == 24);
static_assert(offsetof(HeaderV25, versionControl2) == 28);
static_assert(offsetof(HeaderV25, firstBlockOffset) == 32);

struct HeaderV26 {
    le<int32_t> fileCount;
    bytes<12> unknown1;
    le<int64_t> unknown2;
    le<int32_t> maxCount;
    le<int32_t> unknown3;
    le<int64_t> firstBlockOffset;
};
static_assert(sizeof(HeaderV26) == 40);
static_assert(offsetof(HeaderV26, fileCount) == 0);
static_assert(offsetof(HeaderV26, unknown1) == 4);
static_assert(offsetof(HeaderV26, unknown2) == 16);
static_assert(offsetof(HeaderV26, maxCount) == 24);
static_assert(offsetof(HeaderV26, unknown3) == 28);
static_assert(offsetof(HeaderV26, firstBlockOffset) == 32);

// Versions 27, 28 and 29.
struct HeaderV27 {
    le<int32_t> fileCount;
    le<int64_t> versionControl1;
    le<int64_t> unknown1;
    le<int64_t> unknown2;
    le<int32_t> maxCount;
    le<int32_t> versionControl2;
    le<int64_t> firstBlockOffset;
};
static_assert(sizeof(HeaderV27) == 44);
static_assert(offsetof(HeaderV27, fileCount) == 0);
static_assert(offsetof(HeaderV27, versionControl1) == 4);
static_assert(offsetof(HeaderV27, unknown1) == 12);
static_assert(offsetof(HeaderV27, unknown2) == 20);
static_assert(offsetof(HeaderV27, maxCount) == 28);
static_assert(offsetof(HeaderV27, versionControl2) == 32);
static_assert(offsetof(HeaderV27, firstBlockOffset) == 36);

// A file-data block: the entry tables of one block, and the link to the next block.
struct FileDataBlock {
    le<int32_t> entryCount;  // index records and name records of this block
    le<int32_t> unknown1;
    le<int64_t> indexTableOffset;
    le<int64_t> nextBlockOffset;  // -1 when there is none
    le<int32_t> indexStart;
    le<int32_t> indexEnd;
    le<int64_t> nameTableOffset;
    le<int64_t> unknown2;
};
static_assert(sizeof(FileDataBlock) == 48);
static_assert(offsetof(FileDataBlock, entryCount) == 0);
static_assert(offsetof(FileDataBlock, unknown1) == 4);
static_assert(offsetof(FileDataBlock, indexTableOffset) == 8);
static_assert(offsetof(FileDataBlock, nextBlockOffset) == 16);
static_assert(offsetof(FileDataBlock, indexStart) == 24);
static_assert(offsetof(FileDataBlock, indexEnd) == 28);
static_assert(offsetof(FileDataBlock, nameTableOffset) == 32);
static_assert(offsetof(FileDataBlock, unknown2) == 40);

// Versions 25 and 26. An entry's region begins with its raw record.
struct IndexRecordV25 {
    le<int64_t> rawRecordOffset;  // the entry's raw record, its data right behind
    le<int32_t> fileDataId;
    le<int32_t> dataSize;  // set by a rebuild; the reader takes the raw record's

    int64_t RegionOffset() const { return rawRecordOffset; }
    void SetRegionOffset(int64_t offset) { rawRecordOffset = offset; }
};
static_assert(sizeof(IndexRecordV25) == 16);
static_assert(offsetof(IndexRecordV25, rawRecordOffset) == 0);
static_assert(offsetof(IndexRecordV25, fileDataId) == 8);
static_assert(offsetof(IndexRecordV25, dataSize) == 12);

// Versions 27, 28 and 29. An entry's region is its data.
struct IndexRecordV27 {
    le<int64_t> dataOffset;
    le<int64_t> fileDataId;
    le<int32_t> dataSize;

    int64_t RegionOffset() const { return dataOffset; }
    void SetRegionOffset(int64_t offset) { dataOffset = offset; }
};
static_assert(sizeof(IndexRecordV27) == 20);
static_assert(offsetof(IndexRecordV27, dataOffset) == 0);
static_assert(offsetof(IndexRecordV27, fileDataId) == 8);
static_assert(offsetof(IndexRecordV27, dataSize) == 16);

// The name record; only its trailing unknown bytes differ between the versions.
template <std::size_t TrailingBytes>
struct NameRecord {
    le<int32_t> dataSize;  // set by a rebuild, never read
    le<int64_t> fileId;
    bytes<16> unknown1;
    le<int32_t> nextFileCount;
    le<int32_t> previousFileCount;
    le<int32_t> unknown2;
    le<int32_t> timeStamp;
    bytes<128> name;  // UTF-8, ended by the first zero byte or by the end of the field
    bytes<TrailingBytes> unknown3;
};
using NameRecordV25 = NameRecord<16>;   // versions 25 and 26
using NameRecordV27 = NameRecord<20>;   // versions 27 and 28
using NameRecordV29 = NameRecord<148>;  // version 29
static_assert(sizeof(NameRecordV25) == 188);
static_assert(sizeof(NameRecordV27) == 192);
static_assert(sizeof(NameRecordV29) == 320);
static_assert(offsetof(NameRecordV25, dataSize) == 0);
static_assert(offsetof(NameRecordV25, fileId) == 4);
static_assert(offsetof(NameRecordV25, unknown1) == 12);
static_assert(offsetof(NameRecordV25, nextFileCount) == 28);
static_assert(offsetof(NameRecordV25, previousFileCount) == 32);
static_assert(offsetof(NameRecordV25, unknown2) == 36);
static_assert(offsetof(NameRecordV25, timeStamp) == 40);
static_assert(offsetof(NameRecordV25, name) == 44);
static_assert(offsetof(NameRecordV25, unknown3) == 172);
static_assert(offsetof(NameRecordV27, unknown3) == 172);
static_assert(offsetof(NameRecordV29, unknown3) == 172);

// Versions 25 and 26: stands in front of each entry's data.
struct RawRecord {
    bytes<8> signature;
    bytes<128> fileName;  // the entry's name is taken from the name record instead
    bytes<255> unknown1;
    le<int32_t> fileId;
    le<int32_t> dataSize;  // versions 25 and 26 read an entry's size from here
    le<int64_t> fileDataId;
    bytes<24> unknown2;
    le<int32_t> timeStamp;
    bytes<5> unknown3;
};
static_assert(sizeof(RawRecord) == 440);
static_assert(offsetof(RawRecord, signature) == 0);
static_assert(offsetof(RawRecord, fileName) == 8);
static_assert(offsetof(RawRecord, unknown1) == 136);
static_assert(offsetof(RawRecord, fileId) == 391);
static_assert(offsetof(RawRecord, dataSize) == 395);
static_assert(offsetof(RawRecord, fileDataId) == 399);
static_assert(offsetof(RawRecord, unknown2) == 407);
static_assert(offsetof(RawRecord, timeStamp) == 431);
static_assert(offsetof(RawRecord, unknown3) == 435);

}  // namespace kestrin::anvil
