// Writes the sample archives of the quick start, one per archive layout, into the folder given.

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

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::vector<FixtureEntry> SampleEntries() {
    Bytes level(3000);
    for (std::size_t i = 0; i < level.size(); ++i) level[i] = static_cast<uint8_t>(i * 7);
    return {
        {NameBytes("readme"), Text("A sample archive made by Kestrin's sample builder.\n")},
        {NameBytes("levels/level1.bin"), level},
        {NameBytes("sounds:intro.wav"), Text("RIFF....WAVEfmt sample sound data")},
        {NameBytes("m\xC3\xBAsica.ogg"), Text("OggS sample music data")},
        {NameBytes("empty"), Bytes{}},
    };
}

void Write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    struct Sample {
        const char* name;
        int32_t version;
        bool ac1;
        bool secondBlock;
    };
    const Sample samples[] = {
        {"v25.forge", 25, false, false}, {"v25-ac1.forge", 25, true, false}, {"v26.forge", 26, false, false},
        {"v27.forge", 27, false, false}, {"v28.forge", 28, false, true},     {"v29.forge", 29, false, false},
    };
    for (const auto& sample : samples) {
        ForgeFixture fixture;
        fixture.version = sample.version;
        fixture.ac1 = sample.ac1;
        fixture.secondBlock = sample.secondBlock;
        fixture.entries = SampleEntries();
        Write(folder / sample.name, kestrin::test::BuildForge(fixture));
    }
    return 0;
}
