// Rebuilds an arbitrary archive from a few arbitrary exported files: the rebuild must write a
// complete ".NEW" or stop with an error that leaves none, and never touch the source.

#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "platform/console.h"
#include "platform/error.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrin::fuzz;

template <typename Archive>
void PlaceExportedFiles(const Archive& archive, const std::vector<ExportedFile>& files, const Scratch& scratch) {
    for (const auto& file : files) {
        const auto& entry = archive.Files[file.entry % archive.Files.size()];
        const std::string path = scratch.Exported() + entry.Name + ".data";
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
    if (!archive.Files.empty()) PlaceExportedFiles(archive, files, scratch);
    std::vector<std::string> lines;
    kestrin::platform::console::Capture capture(lines);
    try {
        return archive.ImportAll(scratch.Exported(), false).has_value();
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
        [&](auto& archive) { return archive.Files.size() <= MaxEntriesWritten && Rebuild(archive, input.files, scratch); },
        *forge);
    forge.reset();
    Require(kestrin::test::ReadFileBytes(scratch.Archive()) == Bytes(input.archive, input.archive + input.archiveSize),
            "the source archive changed");
    for (const auto& item : fs::directory_iterator(scratch.Path("")))
        Require(item.path().filename().string().rfind("game.forge.NEW.", 0) != 0, "a partial rebuilt archive was left behind");
    Require(rebuilt == fs::exists(scratch.Path("game.forge.NEW")), "a rebuilt archive exists without a complete rebuild");
    return 0;
}
