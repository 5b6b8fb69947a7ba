/*
 * Checks that the engine's archive records match byte for byte what the fixture builder writes,
 * and that reading a record past either end of a file yields zeros. Each archive version runs as
 * its own test case. For each case, WithLayoutOf maps the version to its layout type, and
 * ExpectTheBuildersFields then reads every header, block, index, name and raw record of a
 * two-entry archive. It compares each field with the offsets and fill values the builder reports.
 */
#include "anvil/records.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "anvil/record_io.h"
#include "anvil/layouts.h"
#include "fixtures/forge_builder.h"
#include "fixtures/temp_folder.h"
#include "tests/support/row_name.h"

namespace kestrin::anvil {
namespace {

using test::Bytes;
using test::CountingBytes;
using test::NameBytes;

// Calls `action(std::type_identity<Layout>{})` with the layout of `version`.
template <typename Action>
void WithLayoutOf(int32_t version, Action&& action) {
    // Select returns false when no layout has this version; the assertion then ends only this
    // helper, so callers see a fatal failure rather than an unrun action.
    ASSERT_TRUE(ArchiveLayouts::Select(version, action)) << "no layout of version " << version;
}

template <std::size_t N>
Bytes BytesOf(const bytes<N>& field) {
    // Copies the fixed-size field so that gtest can compare it with a Bytes value and print both
    // on failure.
    return Bytes(field.begin(), field.end());
}

// A name field's bytes: the name, then zeros.
Bytes NameField(const std::string& name) {
    Bytes field = NameBytes(name);
    // Pads the name with zeros to the 128-byte name field; a name longer than 128 bytes would be
    // cut short here.
    field.resize(128, 0);
    return field;
}

test::ForgeFixture TwoEntries(int32_t version) {
    test::ForgeFixture fixture;
    fixture.version = version;
    // The two entries differ in size (30 and 7 bytes), and the second name holds a folder, so a
    // size or name field read from the wrong entry shows.
    fixture.entries = {{NameBytes("first"), CountingBytes(30, 1)}, {NameBytes("dir/second"), CountingBytes(7, 2)}};
    return fixture;
}

TEST(Records, FieldsAreLittleEndian) {
    RawRecord raw{};
    raw.dataSize = 0x11223344;
    raw.fileDataId = -2;
    // Inspects the struct's own memory image: dataSize occupies bytes 395 to 398 and fileDataId
    // bytes 399 to 406, independent of the host's byte order.
    const auto* image = reinterpret_cast<const uint8_t*>(&raw);
    // 0x11223344 stored low byte first reads 44 33 22 11, and -2 as an 8-byte two's complement
    // value reads FE followed by seven FF bytes.
    EXPECT_EQ(Bytes(image + 395, image + 399), (Bytes{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(Bytes(image + 399, image + 407), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(raw.dataSize.Get(), 0x11223344);
    EXPECT_EQ(raw.fileDataId.Get(), -2);
}

// A record read where the file ends, or before its start, is what the file holds, then zeros.
TEST(Records, ShortReadLeavesTheMissingBytesZero) {
    test::TempFolder folder;
    // Five bytes: the first four give fileCount 0x1D (29) read low byte first, the fifth lands in
    // versionControl1, and firstBlockOffset lies wholly past the end.
    test::WriteFileBytes(folder / "short", Bytes{0x1D, 0, 0, 0, 0x2A});
    FileStream file(folder / "short", FileStream::Mode::OpenRead);
    const auto header = ReadRecordAt<HeaderV27>(file, 0);
    EXPECT_EQ(header.fileCount.Get(), 29);
    EXPECT_EQ(header.versionControl1.Get(), 0x2A);
    EXPECT_EQ(header.firstBlockOffset.Get(), 0);
    // An offset before the start of the file reads nothing, so every field comes back zero.
    const auto before = ReadRecordAt<FileDataBlock>(file, -8);
    EXPECT_EQ(before.entryCount.Get(), 0);
    EXPECT_EQ(before.indexTableOffset.Get(), 0);
    EXPECT_EQ(before.nextBlockOffset.Get(), 0);
}

// Each parameter is an archive version; gtest gives every test its own fixture, so each version
// writes into a fresh temp folder.
class RecordsOfAnArchive : public testing::TestWithParam<int32_t> {
protected:
    test::TempFolder folder_;
};

// Every field where the builder, the archive model written apart from the engine, put it; the
// unknown fields hold the builder's fill bytes, so that a field moved by a byte shows.
template <typename Layout>
void ExpectTheBuildersFields(const test::TempFolder& folder) {
    using IndexRecord = typename Layout::IndexRecord;
    using NameRecord = typename Layout::NameRecord;
    const auto fixture = TwoEntries(Layout::Version);
    const auto layout = test::LayoutOf(fixture);
    // If the engine's record sizes differed from the builder's, stepping through the index and
    // name tables below would land off the records, so the test stops here.
    ASSERT_EQ(int64_t{sizeof(IndexRecord)}, layout.indexRecordSize);
    ASSERT_EQ(int64_t{sizeof(NameRecord)}, layout.nameRecordSize);
    test::WriteFileBytes(folder / "a.forge", test::BuildForge(fixture));
    FileStream file(folder / "a.forge", FileStream::Mode::OpenRead);

    const auto mainHeader = ReadRecordAt<MainHeader>(file, 0);
    EXPECT_EQ(BytesOf(mainHeader.magic), NameBytes("TESTFORG"));
    EXPECT_EQ(mainHeader.nullByte, 0);
    EXPECT_EQ(mainHeader.version.Get(), Layout::Version);
    EXPECT_EQ(mainHeader.headerOffset.Get(), layout.headerOffset);

    const auto header = ReadRecordAt<typename Layout::Header>(file, layout.headerOffset);
    EXPECT_EQ(header.fileCount.Get(), 2);
    EXPECT_EQ(header.maxCount.Get(), 0x11111111);
    EXPECT_EQ(header.firstBlockOffset.Get(), layout.fileDataOffset);

    const auto block = ReadRecordAt<FileDataBlock>(file, layout.fileDataOffset);
    EXPECT_EQ(block.entryCount.Get(), 2);
    EXPECT_EQ(block.unknown1.Get(), 0x22222222);
    EXPECT_EQ(block.indexTableOffset.Get(), layout.indexTableOffset);
    // The builder writes -1 as the next block offset of this archive's single block.
    EXPECT_EQ(block.nextBlockOffset.Get(), -1);
    EXPECT_EQ(block.indexStart.Get(), 0);
    // The index range is inclusive: two entries give start 0 and end 1.
    EXPECT_EQ(block.indexEnd.Get(), 1);
    EXPECT_EQ(block.nameTableOffset.Get(), layout.nameTableOffset);
    EXPECT_EQ(block.unknown2.Get(), 0x2222222222222222);

    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const auto& entry = fixture.entries[static_cast<std::size_t>(i)];
        const auto size = static_cast<int32_t>(entry.data.size());
        // Entry i's index record sits i whole records past the table start; the name record below
        // is found the same way.
        const auto index = ReadRecordAt<IndexRecord>(file, layout.indexTableOffset + i * layout.indexRecordSize);
        EXPECT_EQ(index.fileDataId.Get(), 0x100 + i);
        EXPECT_EQ(index.dataSize.Get(), size);
        if (i == 0) {
            // The layout gives the data region offset of the first entry only.
            EXPECT_EQ(index.RegionOffset(), layout.firstEntryOffset);
        }

        const auto name = ReadRecordAt<NameRecord>(file, layout.nameTableOffset + i * layout.nameRecordSize);
        EXPECT_EQ(name.dataSize.Get(), size);
        EXPECT_EQ(name.fileId.Get(), 0x2000 + i);
        EXPECT_EQ(BytesOf(name.unknown1), Bytes(name.unknown1.size(), 0x44));
        EXPECT_EQ(name.nextFileCount.Get(), i + 1);
        // The counts link each entry to its neighbours, so the first entry's previous count is -1.
        EXPECT_EQ(name.previousFileCount.Get(), i - 1);
        EXPECT_EQ(name.unknown2.Get(), 0x44444444);
        EXPECT_EQ(name.timeStamp.Get(), 0x5F000000 + i);
        EXPECT_EQ(BytesOf(name.name), NameField(std::string(entry.name.begin(), entry.name.end())));
        EXPECT_EQ(BytesOf(name.unknown3), Bytes(name.unknown3.size(), 0x44));

        int64_t dataOffset = index.RegionOffset();
        // In layouts with raw records, a RawRecord header opens each data region and the entry's
        // bytes follow it; in other layouts the bytes start at the region offset itself.
        if constexpr (Layout::HasRawRecords) {
            const auto raw = ReadRecordAt<RawRecord>(file, index.RegionOffset());
            EXPECT_EQ(BytesOf(raw.signature), NameBytes("FILEDATA"));
            EXPECT_EQ(BytesOf(raw.fileName), NameField(std::string(entry.name.begin(), entry.name.end())));
            EXPECT_EQ(BytesOf(raw.unknown1), Bytes(raw.unknown1.size(), 0xDD));
            EXPECT_EQ(raw.fileId.Get(), 0x3000 + i);
            EXPECT_EQ(raw.dataSize.Get(), size);
            EXPECT_EQ(raw.fileDataId.Get(), 0x100 + i);
            EXPECT_EQ(BytesOf(raw.unknown2), Bytes(raw.unknown2.size(), 0xDD));
            EXPECT_EQ(raw.timeStamp.Get(), 0x5F000000 + i);
            EXPECT_EQ(BytesOf(raw.unknown3), Bytes(raw.unknown3.size(), 0xDD));
            dataOffset += int64_t{sizeof(RawRecord)};
        }
        Bytes data(entry.data.size());
        file.SetPosition(dataOffset);
        // Reads exactly the entry's size, so data running short of the file fails the read instead
        // of comparing fewer bytes.
        file.ReadExact(data.data(), static_cast<int64_t>(data.size()));
        EXPECT_EQ(data, entry.data);
    }
}

TEST_P(RecordsOfAnArchive, ReadEveryFieldWhereTheBuilderPutIt) {
    // The lambda receives a std::type_identity, and its nested type recovers the layout as a
    // template argument.
    WithLayoutOf(GetParam(), [&](auto layout) { ExpectTheBuildersFields<typename decltype(layout)::type>(folder_); });
}

// Adds one case for every entry of ArchiveLayouts::Versions, each named for its version.
INSTANTIATE_TEST_SUITE_P(Versions, RecordsOfAnArchive, testing::ValuesIn(ArchiveLayouts::Versions),
                         test::VersionRowName());

}  // namespace
}  // namespace kestrin::anvil
