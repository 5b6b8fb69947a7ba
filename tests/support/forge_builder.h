#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrin::test {

using Bytes = std::vector<uint8_t>;

struct FixtureEntry {
    Bytes name;  // the name field's bytes; up to 128, a zero byte follows when shorter
    Bytes data;
    // Versions 25 and 26: an index-record size that differs from the raw data record's.
    std::optional<int32_t> indexSize = std::nullopt;
};

// An archive built in code. By default it is laid out exactly as a rebuild lays it out (tables
// in front, entries back to back with their records and padding), so that exporting and
// importing it back reproduces it byte for byte.
struct ForgeFixture {
    int32_t version = 27;
    std::vector<FixtureEntry> entries;
    bool ac1 = false;          // version 25: VerControl1 = 1 and VerControl2 = 2
    bool secondBlock = false;  // a chained second file-data block with tables of its own at the end
    int64_t gapBeforeEntry = 0;  // zero bytes in front of each entry's region (not a rebuild's layout)
};

Bytes BuildForge(const ForgeFixture& fixture);

// Layout facts of a built archive, for tests that craft variations of it.
struct ForgeLayout {
    int64_t headerOffset;
    int64_t fileDataOffset;
    int64_t indexTableOffset;
    int64_t nameTableOffset;
    int64_t firstEntryOffset;  // index record 0's RAWTableOffset
    int64_t indexRecordSize;
    int64_t nameRecordSize;
};

ForgeLayout LayoutOf(const ForgeFixture& fixture);

// Little-endian stores into a built archive.
void PutInt32(Bytes& bytes, int64_t offset, int32_t value);
void PutInt64(Bytes& bytes, int64_t offset, int64_t value);
int64_t GetInt64(const Bytes& bytes, int64_t offset);
int32_t GetInt32(const Bytes& bytes, int64_t offset);

Bytes NameBytes(const std::string& text);

}  // namespace kestrin::test
