#include "anvil/record_io.h"

#include <gtest/gtest.h>

#include "tests/support/memory_stream.h"

namespace kestrin::anvil {
namespace {

using test::Bytes;
using test::CountingBytes;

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
