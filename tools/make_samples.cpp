// Writes the sample archives of the quick start, one per archive layout, into the folder given.

#include <cstdio>
#include <filesystem>
#include <string>

#include "fixtures/forge_builder.h"

int main(int argc, char** argv) {
    using namespace kestrin::test;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_samples <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const auto& layout : SampleLayouts)
        WriteFileBytes(folder / (std::string(layout.name) + ".forge"), BuildForge(FixtureOf(layout, SampleEntries())));
    return 0;
}
