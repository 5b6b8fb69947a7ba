#include "anvil/records.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "tests/support/memory_stream.h"

namespace kestrin::anvil {
namespace {

using test::Bytes;
using test::CountingBytes;

struct FieldCase {
    const char* field;
    std::size_t offset;
    std::size_t expected;
};

#define FIELD(Record, Field, Expected) FieldCase{#Record "." #Field, offsetof(Record, Field), Expected}

TEST(Records, FieldsStandAtTheirOffsets) {
    const FieldCase cases[] = {
        FIELD(TForgeMainHeader, BNull, 8),
        FIELD(TForgeMainHeader, PkgVersion, 9),
        FIELD(TForgeMainHeader, HeaderOffset, 13),
        FIELD(TForgeHeaderV25, VerControl1, 4),
        FIELD(TForgeHeaderV25, MaxCount, 24),
        FIELD(TForgeHeaderV25, VerControl2, 28),
        FIELD(TForgeHeaderV25, FileDataOffset, 32),
        FIELD(TForgeHeaderV26, Unknown2, 16),
        FIELD(TForgeHeaderV26, Unknown3, 28),
        FIELD(TForgeHeaderV26, FileDataOffset, 32),
        FIELD(TForgeHeaderV27, VerControl1, 4),
        FIELD(TForgeHeaderV27, MaxCount, 28),
        FIELD(TForgeHeaderV27, VerControl2, 32),
        FIELD(TForgeHeaderV27, FileDataOffset, 36),
        FIELD(TForgeFileData, IndexTableOffset, 8),
        FIELD(TForgeFileData, NextFileData, 16),
        FIELD(TForgeFileData, IndexStart, 24),
        FIELD(TForgeFileData, NameTableOffset, 32),
        FIELD(TForgeFileData, Unknown2, 40),
        FIELD(TForgeIndexTableV25, FileDataID, 8),
        FIELD(TForgeIndexTableV25, RAWDataSize, 12),
        FIELD(TForgeIndexTableV27, FileDataID, 8),
        FIELD(TForgeIndexTableV27, RAWDataSize, 16),
        FIELD(TForgeNameTableV25, FileID, 4),
        FIELD(TForgeNameTableV25, NextFileCount, 28),
        FIELD(TForgeNameTableV25, TimeStamp, 40),
        FIELD(TForgeNameTableV25, Name, 44),
        FIELD(TForgeNameTableV25, Unknown, 172),
        FIELD(TForgeNameTableV27, Unknown, 172),
        FIELD(TForgeNameTableV29, Unknown, 172),
        FIELD(TForgeRAWDataTable, FileName, 8),
        FIELD(TForgeRAWDataTable, Unknown1, 136),
        FIELD(TForgeRAWDataTable, FileID, 391),
        FIELD(TForgeRAWDataTable, RAWSize, 395),
        FIELD(TForgeRAWDataTable, FileDataID, 399),
        FIELD(TForgeRAWDataTable, Unknown2, 407),
        FIELD(TForgeRAWDataTable, TimeStamp, 431),
        FIELD(TForgeRAWDataTable, Unknown3, 435),
    };
    for (const auto& c : cases) EXPECT_EQ(c.offset, c.expected) << c.field;
}

#undef FIELD

TEST(Records, FieldsAreLittleEndian) {
    TForgeRAWDataTable raw{};
    raw.RAWSize = 0x11223344;
    raw.FileDataID = -2;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&raw);
    EXPECT_EQ(Bytes(bytes + 395, bytes + 399), (Bytes{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(Bytes(bytes + 399, bytes + 407), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(raw.RAWSize.get(), 0x11223344);
}

template <typename Record>
void ExpectRoundTrip() {
    const auto image = CountingBytes(sizeof(Record), 7);
    auto source = test::MemoryWith(image);
    const auto record = ReadRecord<Record>(source);
    TMemoryStream written;
    WriteRecord(written, record);
    EXPECT_EQ(test::ContentOf(written), image) << sizeof(Record);
}

TEST(Records, ReadAndWriteKeepEveryByte) {
    ExpectRoundTrip<TForgeMainHeader>();
    ExpectRoundTrip<TForgeHeaderV25>();
    ExpectRoundTrip<TForgeHeaderV26>();
    ExpectRoundTrip<TForgeHeaderV27>();
    ExpectRoundTrip<TForgeFileData>();
    ExpectRoundTrip<TForgeIndexTableV25>();
    ExpectRoundTrip<TForgeIndexTableV27>();
    ExpectRoundTrip<TForgeNameTableV25>();
    ExpectRoundTrip<TForgeNameTableV27>();
    ExpectRoundTrip<TForgeNameTableV29>();
    ExpectRoundTrip<TForgeRAWDataTable>();
}

TEST(Records, ShortReadLeavesTheMissingBytesZero) {
    auto source = test::MemoryWith(Bytes{0x1D, 0, 0, 0, 0x2A});
    const auto header = ReadRecord<TForgeHeaderV27>(source);
    EXPECT_EQ(header.FileCount.get(), 29);
    EXPECT_EQ(header.VerControl1.get(), 0x2A);
    EXPECT_EQ(header.FileDataOffset.get(), 0);
}

}  // namespace
}  // namespace kestrin::anvil
