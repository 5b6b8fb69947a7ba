#pragma once

#include <cstdint>

#include "fixtures/forge_builder.h"

namespace kestrin::test {

// Versions 25 and 26 keep a raw record in front of each entry's data.
inline bool HasRawRecords(int32_t version) { return version <= 26; }

// Every way a rebuild lays out an archive: each version, the AC1 kind of version 25, and the
// chained second file-data block in the layouts that carry it to the end.
struct RebuildLayout {
    const char* name;
    int32_t version;
    bool ac1;
    bool secondBlock;
};

inline constexpr RebuildLayout RebuildLayouts[] = {
    {"V25", 25, false, false},  {"V25AC1", 25, true, false}, {"V25AC1SecondBlock", 25, true, true},
    {"V26", 26, false, false},  {"V27", 27, false, false},   {"V28", 28, false, false},
    {"V28SecondBlock", 28, false, true}, {"V29", 29, false, false}, {"V29SecondBlock", 29, false, true},
};

// The fixture of `layout` with `entries`.
inline ForgeFixture FixtureOf(const RebuildLayout& layout, std::vector<FixtureEntry> entries) {
    ForgeFixture fixture;
    fixture.version = layout.version;
    fixture.ac1 = layout.ac1;
    fixture.secondBlock = layout.secondBlock;
    fixture.entries = std::move(entries);
    return fixture;
}

}  // namespace kestrin::test
