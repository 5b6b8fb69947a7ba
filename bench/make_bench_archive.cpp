// Writes one of the benchmark's archives, laid out as a rebuild lays it out, so that exporting
// it and importing the export back reproduces it:
//   make_bench_archive large <file>   version 27, 256 entries of 4 MiB (1 GiB of entry data)
//   make_bench_archive small <file>   version 25, 20000 entries of 4 KiB, raw records and padding

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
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
        char name[32];
        std::snprintf(name, sizeof name, "bench/entry%05zu.bin", i);
        fixture.entries.push_back(FixtureEntry{kestrin::test::NameBytes(name), EntryData(size, i)});
    }
    return fixture;
}

void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "large") != 0 && std::strcmp(argv[1], "small") != 0)) {
        std::fprintf(stderr, "usage: make_bench_archive large|small <file>\n");
        return 2;
    }
    const bool large = std::strcmp(argv[1], "large") == 0;
    const auto fixture = large ? Fixture(27, 256, std::size_t{4} << 20) : Fixture(25, 20000, 4096);
    Write(argv[2], kestrin::test::BuildForge(fixture));
    return 0;
}
