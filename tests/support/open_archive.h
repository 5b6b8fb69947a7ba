#pragma once

#include <string>

#include "anvil/archive.h"

// Archives opened, exported and rebuilt as the front end does, for tests that run one case over
// every version.
namespace kestrin::test {

// Each opens the archive, does its work and closes the archive again (Windows keeps an open
// archive from being replaced or removed).
inline void ExportArchive(const std::string& path, const std::string& folder, anvil::Progress& progress) {
    anvil::Archive::Open(path).Export(folder, progress);
}

// Rebuilds the archive as "<path>.NEW", as the import run does.
inline anvil::ImportAccount RebuildArchive(const std::string& path, const std::string& folder,
                                           anvil::Progress& progress) {
    auto archive = anvil::Archive::Open(path);
    auto rebuilt = archive.Rebuild(folder, path + ".NEW", progress);
    rebuilt.PutInPlace();
    return rebuilt.Account();
}

}  // namespace kestrin::test
