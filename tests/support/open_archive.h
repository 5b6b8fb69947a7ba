#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "anvil/versions.h"
#include "streams/file_stream.h"

// Archives opened as the front end opens them, for tests that run one case over every version.
namespace kestrin::test {

// The archive at `path`, read by the class of the version its main header states. The class's
// own checks raise Error; a version that no class reads is a broken test set-up.
inline anvil::AnyArchive OpenArchive(const std::string& path) {
    FileStream file(path, FileStream::Mode::OpenRead);
    const auto header = anvil::ReadMainHeader(file);
    auto archive = anvil::OpenArchiveAs(header.version, std::move(file), header);
    if (!archive) throw std::logic_error("no archive class reads version " + std::to_string(header.version.Get()));
    return std::move(*archive);
}

inline int32_t EntryCount(const anvil::AnyArchive& archive) {
    return std::visit([](const auto& one) { return one.EntryCount(); }, archive);
}

// Each opens the archive, does its work and closes the archive again (Windows keeps an open
// archive from being replaced or removed).
inline void ExportArchive(const std::string& path, const std::string& folder, anvil::Progress& progress) {
    auto archive = OpenArchive(path);
    std::visit([&](auto& one) { one.ExportAll(folder, progress); }, archive);
}

// Rebuilds the archive as "<path>.NEW", as the import run does.
inline anvil::ImportAccount RebuildArchive(const std::string& path, const std::string& folder,
                                           anvil::Progress& progress) {
    auto archive = OpenArchive(path);
    auto rebuilt = std::visit([&](auto& one) { return one.ImportAll(folder, path + ".NEW", progress); }, archive);
    rebuilt.PutInPlace();
    return rebuilt.Account();
}

}  // namespace kestrin::test
