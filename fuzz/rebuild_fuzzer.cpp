// Rebuilds an arbitrary archive from a few arbitrary exported files: the rebuild must write a
// complete ".NEW" or stop with an error that leaves none, and never touch the source.

#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "platform/error.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrin::fuzz;

// Learns the entries' names from the progress of an export.
class EntryNames final : public kestrin::anvil::Progress {
public:
    void EntryStarts(const kestrin::anvil::Entry& entry) override { names.push_back(entry.name); }
    void CopyStarts(int64_t) override {}
    void SecondBlockStarts() override {}

    std::vector<std::string> names;
};

// The names of the archive's entries as an export gives them, up to the first it cannot write.
template <typename Archive>
std::vector<std::string> EntryNamesOf(Archive& archive, const Scratch& scratch) {
    const std::string folder = scratch.Path("names/");
    fs::create_directory(folder);
    EntryNames names;
    try {
        archive.ExportAll(folder, names);
    } catch (const kestrin::Error&) {
    }
    fs::remove_all(folder);
    return names.names;
}

void PlaceExportedFiles(const std::vector<std::string>& names, const std::vector<ExportedFile>& files,
                        const Scratch& scratch) {
    if (names.empty()) return;
    for (const auto& file : files) {
        const std::string path = scratch.Exported() + kestrin::anvil::ExportedFileName(names[file.entry % names.size()]);
        // Two of the input's files may name the same entry: the first one placed stands.
        if (fs::exists(fs::symlink_status(path))) continue;
        if (file.asFolder)
            fs::create_directories(path);
        else
            kestrin::test::WriteFileBytes(path, file.content);
    }
}

// True when the rebuild completed.
template <typename Archive>
bool Rebuild(Archive& archive, const std::vector<ExportedFile>& files, const Scratch& scratch) {
    PlaceExportedFiles(EntryNamesOf(archive, scratch), files, scratch);
    try {
        QuietProgress progress;
        archive.ImportAll(scratch.Exported(), scratch.Archive() + ".NEW", progress).PutInPlace();
        return true;
    } catch (const kestrin::Error&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const auto input = SplitRebuildInput(data, size);
    auto& scratch = TheScratch();
    scratch.Reset(input.archive, input.archiveSize);
    auto forge = OpenQuietly(VersionOf(input.archive, input.archiveSize), scratch.Archive());
    if (!forge) return 0;
    const bool rebuilt = std::visit(
        [&](auto& archive) {
            return static_cast<std::size_t>(archive.EntryCount()) <= MaxEntriesWritten &&
                   Rebuild(archive, input.files, scratch);
        },
        *forge);
    forge.reset();
    Require(kestrin::test::ReadFileBytes(scratch.Archive()) == Bytes(input.archive, input.archive + input.archiveSize),
            "the source archive changed");
    for (const auto& item : fs::directory_iterator(scratch.Path("")))
        Require(item.path().filename().string().rfind("game.forge.NEW.", 0) != 0, "a partial rebuilt archive was left behind");
    Require(rebuilt == fs::exists(scratch.Path("game.forge.NEW")), "a rebuilt archive exists without a complete rebuild");
    return 0;
}
