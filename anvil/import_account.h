#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace kestrin::anvil {

// Why something in the folder of an import that looks meant for it was not used.
enum class Unused {
    MatchesNoEntry,  // a file whose name is no entry's
    IsAFolder,       // at an entry's file name
    IsALink,         // at an entry's file name, never followed
    IsNoFile,        // a named pipe, a device or a socket at an entry's file name
};

struct UnusedFile {
    std::string name;  // as it stands in the folder
    Unused why;

    bool operator<(const UnusedFile& other) const { return name < other.name; }
};

// What an import took from its folder, so that a misnamed file, a file in the wrong folder or a
// mistyped folder does not pass for success.
struct ImportAccount {
    // So many unused names are kept, the first in name order; the rest are only counted.
    static constexpr std::size_t KeptUnused = 20;

    int32_t entries = 0;
    int32_t taken = 0;  // entries whose data came from their exported file
    std::set<UnusedFile> unused;
    int64_t unusedCount = 0;  // all of them, those kept included
};

}  // namespace kestrin::anvil
