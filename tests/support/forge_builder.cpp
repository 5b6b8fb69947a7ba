/*
 * Builds the byte image of a test archive for a given version. In order it lays out a 17-byte main
 * header with magic, version and header offset, then the version's header, a 48-byte file-data
 * block, the index and name tables, and each entry's gap, optional raw record, data and padding.
 * The record sizes and layout choices of each version come from ForgeVersions::Select. Areas are
 * first appended with a fill byte and then overwritten field by field, so an untouched byte shows
 * its area's fill. An optional second file-data block chains in through the first block's next
 * offset, which is why the first block is written last.
 */
#include "tests/support/forge_builder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "anvil/versions.h"

namespace kestrin::test {

namespace {

constexpr int64_t MainHeaderSize = 17;
constexpr int64_t FileDataSize = 48;
constexpr int64_t RawRecordSize = 440;

// What the layout of an archive version decides about building it.
struct VersionFacts {
    int64_t headerSize;
    int64_t indexRecordSize;
    int64_t nameRecordSize;
    bool rawRecords;
    bool ac1Kind;
    anvil::EntryPadding padding;
};

VersionFacts FactsOf(int32_t version) {
    VersionFacts facts{};
    // Select calls the lambda with the forge class for the version and returns false when the
    // version has none. The sizes are the sizeof values of that class's structs.
    const bool known = anvil::ForgeVersions::Select(version, [&](auto forgeClass) {
        using Forge = typename decltype(forgeClass)::type;
        using Layout = typename Forge::TLayout;
        facts = {sizeof(typename Forge::TForgeHeader), sizeof(typename Forge::TForgeIndexTable),
                 sizeof(typename Forge::TForgeNameTable), Layout::HasRAWDataTable, Layout::HasAC1Kind, Layout::Padding};
    });
    if (!known) throw std::invalid_argument("no archive class for version " + std::to_string(version));
    return facts;
}

// Each of these helpers runs FactsOf again, so every one of them throws for an unknown version.
int64_t HeaderSize(int32_t version) { return FactsOf(version).headerSize; }
int64_t IndexRecordSize(int32_t version) { return FactsOf(version).indexRecordSize; }
int64_t NameRecordSize(int32_t version) { return FactsOf(version).nameRecordSize; }
bool HasRawRecords(int32_t version) { return FactsOf(version).rawRecords; }

// Appends a record of `size` bytes filled with `fill`, and returns its offset.
int64_t AppendRecord(Bytes& archive, int64_t size, uint8_t fill) {
    const auto offset = static_cast<int64_t>(archive.size());
    // The new bytes get the fill value, and the old size is the record's offset.
    archive.resize(archive.size() + static_cast<std::size_t>(size), fill);
    return offset;
}

void PutBytes(Bytes& archive, int64_t offset, const Bytes& bytes, std::size_t limit) {
    // The whole field of limit bytes is zeroed first, so a shorter value is zero-padded and a
    // longer one is cut at limit. The field must lie inside the archive.
    std::fill_n(archive.begin() + offset, limit, uint8_t{0});
    std::copy_n(bytes.begin(), std::min(bytes.size(), limit), archive.begin() + offset);
}

void PutHeader(Bytes& archive, const ForgeFixture& fixture, int64_t at, int64_t fileDataOffset) {
    const auto count = static_cast<int32_t>(fixture.entries.size());
    PutInt32(archive, at, count);
    if (FactsOf(fixture.version).ac1Kind) {
        PutInt32(archive, at + 4, fixture.ac1 ? 1 : 0);
        PutInt32(archive, at + 28, fixture.ac1 ? 2 : 0);
    }
    // The offset of the file-data block occupies the last 8 bytes of the version's header.
    PutInt64(archive, at + HeaderSize(fixture.version) - 8, fileDataOffset);
}

void PutFileData(Bytes& archive, int64_t at, int32_t count, int64_t indexTable, int64_t nameTable, int64_t next) {
    PutInt32(archive, at, count);
    PutInt64(archive, at + 8, indexTable);
    // A next offset of -1 marks the last block of the chain.
    PutInt64(archive, at + 16, next);
    PutInt32(archive, at + 24, 0);
    PutInt32(archive, at + 28, count - 1);
    PutInt64(archive, at + 32, nameTable);
}

void PutIndexRecord(Bytes& archive, int32_t version, int64_t at, int64_t rawTableOffset, int32_t id, int32_t size) {
    PutInt64(archive, at, rawTableOffset);
    // A 16-byte record holds the 8-byte offset, a 4-byte id and a 4-byte size. Larger records hold
    // an 8-byte id at 8 and the size at 16.
    if (IndexRecordSize(version) == 16) {  // a 32-bit FileDataID
        PutInt32(archive, at + 8, id);
        PutInt32(archive, at + 12, size);
    } else {
        PutInt64(archive, at + 8, id);
        PutInt32(archive, at + 16, size);
    }
}

void PutNameRecord(Bytes& archive, int64_t at, int32_t index, const FixtureEntry& entry) {
    PutInt32(archive, at, static_cast<int32_t>(entry.data.size()));
    PutInt64(archive, at + 4, 0x2000 + index);
    PutInt32(archive, at + 28, index + 1);
    PutInt32(archive, at + 32, index - 1);
    PutInt32(archive, at + 40, 0x5F000000 + index);
    // The name takes up to 128 bytes from offset 44, zero-padded.
    PutBytes(archive, at + 44, entry.name, 128);
}

void PutRawRecord(Bytes& archive, int64_t at, int32_t index, const FixtureEntry& entry) {
    PutBytes(archive, at, Bytes{'F', 'I', 'L', 'E', 'D', 'A', 'T', 'A'}, 8);
    PutBytes(archive, at + 8, entry.name, 128);
    PutInt32(archive, at + 391, 0x3000 + index);
    PutInt32(archive, at + 395, static_cast<int32_t>(entry.data.size()));
    PutInt64(archive, at + 399, 0x100 + index);
    PutInt32(archive, at + 431, 0x5F000000 + index);
}

// Zero bytes a rebuild puts behind entry `index`, whose data ends at `end`.
int64_t PaddingAfter(const ForgeFixture& fixture, std::size_t index, int64_t end, int64_t dataSize) {
    switch (FactsOf(fixture.version).padding) {
        case anvil::EntryPadding::None: return 0;
        case anvil::EntryPadding::ToRecordSizeBlock: {
            const int64_t used = dataSize + RawRecordSize;
            // For example, 100 data bytes plus the 440-byte raw record use 540 bytes, which round
            // up to 2048, giving 1508 bytes of padding. Exactly 2048 used bytes give 0.
            return (used + 2047) / 2048 * 2048 - used;
        }
        case anvil::EntryPadding::ToPositionBlock: {
            // The large block goes to the last entry when ac1 is set, and to the first entry
            // otherwise.
            const bool large = fixture.ac1 ? index + 1 == fixture.entries.size() : index == 0;
            const int64_t block = large ? 32768 : 2048;
            // For example, an end at 5000 with 2048-byte blocks gives 2048 - 904 = 1144. An end
            // already on a block boundary gets a whole block added.
            return block - end % block;
        }
    }
    return 0;
}

}  // namespace

ForgeLayout LayoutOf(const ForgeFixture& fixture) {
    const auto count = static_cast<int64_t>(fixture.entries.size());
    ForgeLayout layout{};
    layout.headerOffset = MainHeaderSize;
    layout.fileDataOffset = layout.headerOffset + HeaderSize(fixture.version);
    layout.indexTableOffset = layout.fileDataOffset + FileDataSize;
    layout.indexRecordSize = IndexRecordSize(fixture.version);
    layout.nameRecordSize = NameRecordSize(fixture.version);
    layout.nameTableOffset = layout.indexTableOffset + count * layout.indexRecordSize;
    // The gap is counted once here for the first entry, but it is appended before every entry in
    // BuildForge.
    layout.firstEntryOffset = layout.nameTableOffset + count * layout.nameRecordSize + fixture.gapBeforeEntry;
    return layout;
}

Bytes BuildForge(const ForgeFixture& fixture) {
    const int32_t version = fixture.version;
    const auto layout = LayoutOf(fixture);
    Bytes archive;
    AppendRecord(archive, MainHeaderSize, 0);
    PutBytes(archive, 0, Bytes{'T', 'E', 'S', 'T', 'F', 'O', 'R', 'G'}, 8);
    PutInt32(archive, 9, version);
    PutInt32(archive, 13, static_cast<int32_t>(layout.headerOffset));
    // The header area is appended with fill 0x11 and then receives the entry count, the ac1 fields
    // and the file-data offset.
    PutHeader(archive, fixture, AppendRecord(archive, HeaderSize(version), 0x11), layout.fileDataOffset);
    AppendRecord(archive, FileDataSize, 0x22);
    const auto count = static_cast<int32_t>(fixture.entries.size());
    // The tables are reserved now with fill bytes, and their records are written as each entry is
    // appended.
    AppendRecord(archive, count * layout.indexRecordSize, 0x33);
    AppendRecord(archive, count * layout.nameRecordSize, 0x44);

    for (int32_t i = 0; i < count; ++i) {
        const auto& entry = fixture.entries[static_cast<std::size_t>(i)];
        AppendRecord(archive, fixture.gapBeforeEntry, 0);
        // The index record points at the entry's raw record, when there is one, otherwise straight
        // at its data.
        const auto record = static_cast<int64_t>(archive.size());
        const auto dataSize = static_cast<int32_t>(entry.data.size());
        PutIndexRecord(archive, version, layout.indexTableOffset + i * layout.indexRecordSize, record, 0x100 + i,
                       entry.indexSize.value_or(dataSize));
        PutNameRecord(archive, layout.nameTableOffset + i * layout.nameRecordSize, i, entry);
        if (HasRawRecords(version)) PutRawRecord(archive, AppendRecord(archive, RawRecordSize, 0xDD), i, entry);
        archive.insert(archive.end(), entry.data.begin(), entry.data.end());
        AppendRecord(archive, PaddingAfter(fixture, static_cast<std::size_t>(i), static_cast<int64_t>(archive.size()),
                                           dataSize),
                     0);
    }

    int64_t next = -1;
    if (fixture.secondBlock) {
        next = AppendRecord(archive, FileDataSize, 0x66);
        const int64_t index = AppendRecord(archive, layout.indexRecordSize, 0x77);
        const int64_t name = AppendRecord(archive, layout.nameRecordSize, 0x88);
        PutFileData(archive, next, 1, index, name, -1);
        // The second block describes one entry at 0x4000 with 12 bytes, but none of its data is
        // appended.
        PutIndexRecord(archive, version, index, 0x4000, 0x999, 12);
        PutNameRecord(archive, name, 0, FixtureEntry{NameBytes("ghost"), Bytes(12)});
    }
    // The main block is written last, because the next offset is known only once the second block
    // exists.
    PutFileData(archive, layout.fileDataOffset, count, layout.indexTableOffset, layout.nameTableOffset, next);
    return archive;
}

// Little-endian, lowest byte first. The unsigned cast makes the shifts well defined for negative
// values.
void PutInt32(Bytes& bytes, int64_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(offset + i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

void PutInt64(Bytes& bytes, int64_t offset, int64_t value) {
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<std::size_t>(offset + i)] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

int64_t GetInt64(const Bytes& bytes, int64_t offset) {
    uint64_t value = 0;
    // Bytes are read back lowest first, matching PutInt64.
    for (int i = 0; i < 8; ++i) value |= uint64_t{bytes[static_cast<std::size_t>(offset + i)]} << (8 * i);
    return static_cast<int64_t>(value);
}

int32_t GetInt32(const Bytes& bytes, int64_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t{bytes[static_cast<std::size_t>(offset + i)]} << (8 * i);
    return static_cast<int32_t>(value);
}

Bytes NameBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace kestrin::test
