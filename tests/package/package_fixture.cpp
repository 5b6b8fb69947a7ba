// Writes the archives that the package test runs the packaged programs on, one per archive layout,
// each with what an export of it must give and what an import must then rebuild:
//   <layout>.forge            the archive
//   <layout>.expected/        one <index>-<name>.data file per entry, the entry's bytes
//   <layout>.changed/         a new version of entry 0's file
//   <layout>.changed.forge    the archive rebuilt with that file

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/forge_builder.h"

namespace {

using kestrin::test::Bytes;
using kestrin::test::FixtureEntry;
using kestrin::test::ForgeFixture;
using kestrin::test::NameBytes;

namespace fs = std::filesystem;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Names that no platform changes, so that the exported file names are known here.
const char* const EntryNames[] = {"readme.txt", "level1.bin", "intro.wav", "empty"};

std::vector<FixtureEntry> Entries() {
    // Larger than the entries that a run copies through its buffer instead of a mapping.
    Bytes level(1'100'000);
    for (std::size_t i = 0; i < level.size(); ++i) level[i] = static_cast<uint8_t>(i * 31 + i / 4096);
    return {
        {NameBytes(EntryNames[0]), Text("An archive of the package test.\n")},
        {NameBytes(EntryNames[1]), level},
        {NameBytes(EntryNames[2]), Text("RIFF....WAVEfmt package test sound")},
        {NameBytes(EntryNames[3]), Bytes{}},
    };
}

std::string ExportName(std::size_t index) { return std::to_string(index) + "-" + EntryNames[index] + ".data"; }

void Write(const fs::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

struct Layout {
    const char* name;
    int32_t version;
    bool ac1;
    bool secondBlock;
};

void WriteLayout(const fs::path& folder, const Layout& layout) {
    const std::string name = layout.name;
    ForgeFixture fixture;
    fixture.version = layout.version;
    fixture.ac1 = layout.ac1;
    fixture.secondBlock = layout.secondBlock;
    fixture.entries = Entries();
    Write(folder / (name + ".forge"), kestrin::test::BuildForge(fixture));
    fs::create_directories(folder / (name + ".expected"));
    for (std::size_t i = 0; i < fixture.entries.size(); ++i)
        Write(folder / (name + ".expected") / ExportName(i), fixture.entries[i].data);

    // Much longer than before, so that every later entry moves.
    fixture.entries[0].data = Bytes(70'000, 'k');
    fs::create_directories(folder / (name + ".changed"));
    Write(folder / (name + ".changed") / ExportName(0), fixture.entries[0].data);
    Write(folder / (name + ".changed.forge"), kestrin::test::BuildForge(fixture));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: package_fixture <folder>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    const Layout layouts[] = {
        {"v25", 25, false, false}, {"v25-ac1", 25, true, false}, {"v26", 26, false, false},
        {"v27", 27, false, false}, {"v28", 28, false, true},     {"v29", 29, false, false},
    };
    for (const auto& layout : layouts) WriteLayout(folder, layout);
    return 0;
}
