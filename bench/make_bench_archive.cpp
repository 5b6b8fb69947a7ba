// Writes one of the benchmark's archives, laid out as a rebuild lays it out, so that exporting
// it and importing the export back reproduces it:
//   make_bench_archive large <file>   version 27, 256 entries of 4 MiB (1 GiB of entry data)
//   make_bench_archive small <file>   version 25, 20000 entries of 4 KiB, raw records and padding
//   make_bench_archive million <file> version 27, 1000000 empty entries
//   make_bench_archive wide <file>    version 27, 20000 entries of 52 KiB (1 GiB of entry data)
//   make_bench_archive sparse <file>  version 27, 5000000 entries of zeros in a sparse file of 1 GiB

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "fixtures/forge_builder.h"

namespace {

using kestrin::test::Bytes;
using kestrin::test::FixtureEntry;
using kestrin::test::ForgeFixture;

// Bytes that differ from entry to entry and from position to position, so that a misplaced
// piece would show in a comparison.
Bytes EntryData(std::size_t size, std::size_t index) {
    Bytes data(size);
    uint32_t state = static_cast<uint32_t>(index) * 2654435761u + 1u;
    for (auto& byte : data) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return data;
}

ForgeFixture Fixture(int32_t version, std::size_t count, std::size_t size) {
    ForgeFixture fixture;
    fixture.version = version;
    fixture.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::string number = std::to_string(i);
        number.insert(0, number.size() < 5 ? 5 - number.size() : 0, '0');
        fixture.entries.push_back(
            FixtureEntry{kestrin::test::NameBytes("bench/entry" + number + ".bin"), EntryData(size, i)});
    }
    return fixture;
}

// The archives of the benchmark: large entries, many small ones, and a million empty ones, whose
// export and rebuild cost per entry rather than per byte; and a gigabyte of many entries, of
// which one is taken.
struct Kind {
    const char* name;
    int32_t version;
    std::size_t count;
    std::size_t size;
};

constexpr Kind Kinds[] = {
    {"large", 27, 256, std::size_t{4} << 20},
    {"small", 25, 20000, 4096},
    {"million", 27, 1000000, 0},
    {"wide", 27, 20000, 53 * 1024},
};

// An archive of version 27 without entries, then declaring five million whose tables fill the
// file to its end: zeros that the file system keeps as a hole, a few KiB on disk for 1 GiB.
void WriteSparse(const std::string& path) {
    constexpr int32_t Count = 5000000;
    ForgeFixture fixture;
    fixture.version = 27;
    const auto layout = kestrin::test::LayoutOf(fixture);
    Bytes archive = kestrin::test::BuildForge(fixture);
    kestrin::test::PutInt32(archive, layout.fileDataOffset, Count);
    const int64_t nameTable = layout.indexTableOffset + int64_t{Count} * layout.indexRecordSize;
    kestrin::test::PutInt64(archive, layout.fileDataOffset + 32, nameTable);
    kestrin::test::WriteFileBytes(path, archive);
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(nameTable + int64_t{Count} * layout.nameRecordSize));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "sparse") == 0) {
        WriteSparse(argv[2]);
        return 0;
    }
    for (const auto& kind : Kinds) {
        if (argc != 3 || std::strcmp(argv[1], kind.name) != 0) continue;
        kestrin::test::WriteFileBytes(argv[2], kestrin::test::BuildForge(Fixture(kind.version, kind.count, kind.size)));
        return 0;
    }
    std::fprintf(stderr, "usage: make_bench_archive large|small|million|wide|sparse <file>\n");
    return 2;
}
