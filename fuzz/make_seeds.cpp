// Writes the seed corpora of the fuzz harnesses into <folder>/archives (read and export) and
// <folder>/rebuild: an archive of every layout, built in code, the same archives declaring far
// more entries than they hold, and for the rebuild all of them with exported files in front.

#include <filesystem>
#include <iostream>

#include "fuzz/fuzz_support.h"
#include "fixtures/forge_builder.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrin::test;

ForgeFixture Fixture(const ArchiveLayout& layout) {
    return FixtureOf(layout, {
                                 {NameBytes("readme"), CountingBytes(300, 1)},
                                 {NameBytes("dir/m\xC3\xBAsica.ogg"), CountingBytes(40, 2)},
                                 {NameBytes("empty"), Bytes{}},
                             });
}

// Entry counts that a few bytes of a crafted archive can declare.
constexpr int32_t CraftedCounts[] = {1000000, 0x7FFFFFFF};

// Every layout as built, then each with every crafted count.
std::vector<Bytes> Archives() {
    std::vector<Bytes> archives;
    for (const auto& layout : RebuildLayouts) archives.push_back(BuildForge(Fixture(layout)));
    for (const auto& layout : RebuildLayouts) {
        const auto fixture = Fixture(layout);
        for (const int32_t count : CraftedCounts) {
            Bytes archive = BuildForge(fixture);
            PutInt32(archive, LayoutOf(fixture).fileDataOffset, count);
            archives.push_back(std::move(archive));
        }
    }
    return archives;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds <folder>\n";
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder / "archives");
    fs::create_directories(folder / "rebuild");
    int number = 0;
    for (const auto& archive : Archives()) {
        const std::string name = "seed-" + std::to_string(number++);
        WriteFileBytes(folder / "archives" / name, archive);
        const std::vector<kestrin::fuzz::ExportedFile> files = {{0, false, CountingBytes(500, 7)},
                                                                {2, false, Bytes{9}}};
        WriteFileBytes(folder / "rebuild" / name, kestrin::fuzz::JoinRebuildInput(files, archive));
    }
    return 0;
}
