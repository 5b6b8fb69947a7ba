// Rebuilds an arbitrary archive from a few arbitrary exported files: the rebuild must write a
// complete ".NEW" or stop with an error that leaves none, and never touch the source.

#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "platform/error.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrin::fuzz;

// The names of the archive's entries, from its tables.
std::vector<std::string> EntryNamesOf(kestrin::anvil::Archive& archive) {
    std::vector<std::string> names;
    for (const auto& entry : archive.Entries()) names.push_back(entry.name);
    return names;
}

void PlaceExportedFiles(const std::vector<std::string>& names, const std::vector<ExportedFile>& files,
                        const Scratch& scratch) {
    if (names.empty()) return;
    for (const auto& file : files) {
        const std::string path =
            scratch.Exported() + kestrin::anvil::ExportedFileName(names[file.entry % names.size()]);
        // Two of the input's files may name the same entry: the first one placed stands.
        if (fs::exists(fs::symlink_status(path))) continue;
        if (file.asFolder)
            fs::create_directories(path);
        else
            kestrin::test::WriteFileBytes(path, file.content);
    }
}

// True when the rebuild completed.
bool Rebuild(kestrin::anvil::Archive& archive, const std::vector<ExportedFile>& files, const Scratch& scratch) {
    PlaceExportedFiles(EntryNamesOf(archive), files, scratch);
    try {
        QuietProgress progress;
        archive.Rebuild(scratch.Exported(), scratch.Archive() + ".NEW", progress).PutInPlace();
        return true;
    } catch (const kestrin::Error&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto input = SplitRebuildInput(data, size);
    const Bytes source = ArchiveOf(input.archive, input.archiveSize);
    auto& scratch = TheScratch();
    scratch.Reset(source);
    auto archive = OpenQuietly(scratch.Archive());
    if (!archive) return 0;
    const bool rebuilt =
        static_cast<std::size_t>(archive->EntryCount()) <= MaxEntriesWritten && Rebuild(*archive, input.files, scratch);
    archive.reset();
    Require(kestrin::test::ReadFileBytes(scratch.Archive()) == source, "the source archive changed");
    for (const auto& item : fs::directory_iterator(scratch.Path("")))
        Require(item.path().filename().string().rfind("game.forge.NEW.", 0) != 0,
                "a partial rebuilt archive was left behind");
    Require(rebuilt == fs::exists(scratch.Path("game.forge.NEW")),
            "a rebuilt archive exists without a complete rebuild");
    return 0;
}
