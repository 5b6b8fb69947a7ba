// Writes the archives that the package test runs the packaged programs on, one per archive layout,
// each with what an export of it must give and what an import must then rebuild:
//   <layout>.forge            the archive
//   <layout>.expected/        one <index>-<name>.data file per entry, the entry's bytes
//   <layout>.changed/         a new version of entry 0's file
//   <layout>.changed.forge    the archive rebuilt with that file

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/forge_builder.h"

namespace {

using namespace kestrin::test;

namespace fs = std::filesystem;

// Names that no platform changes, so that the exported file names are known here.
const char* const EntryNames[] = {"readme.txt", "level1.bin", "intro.wav", "empty"};

std::vector<FixtureEntry> Entries() {
    // Larger than the entries that a run copies through its buffer instead of a mapping.
    Bytes level(1'100'000);
    for (std::size_t i = 0; i < level.size(); ++i) level[i] = static_cast<uint8_t>(i * 31 + i / 4096);
    return {
        {NameBytes(EntryNames[0]), NameBytes("An archive of the package test.\n")},
        {NameBytes(EntryNames[1]), level},
        {NameBytes(EntryNames[2]), NameBytes("RIFF....WAVEfmt package test sound")},
        {NameBytes(EntryNames[3]), Bytes{}},
    };
}

std::string ExportName(std::size_t index) { return std::to_string(index) + "-" + EntryNames[index] + ".data"; }

void WriteLayout(const fs::path& folder, const ArchiveLayout& layout) {
    const std::string name = layout.name;
    ForgeFixture fixture = FixtureOf(layout, Entries());
    WriteFileBytes(folder / (name + ".forge"), BuildForge(fixture));
    fs::create_directories(folder / (name + ".expected"));
    for (std::size_t i = 0; i < fixture.entries.size(); ++i)
        WriteFileBytes(folder / (name + ".expected") / ExportName(i), fixture.entries[i].data);

    // Much longer than before, so that every later entry moves.
    fixture.entries[0].data = Bytes(70'000, 'k');
    fs::create_directories(folder / (name + ".changed"));
    WriteFileBytes(folder / (name + ".changed") / ExportName(0), fixture.entries[0].data);
    WriteFileBytes(folder / (name + ".changed.forge"), BuildForge(fixture));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: package_fixture <folder>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    for (const auto& layout : SampleLayouts) WriteLayout(folder, layout);
    return 0;
}
