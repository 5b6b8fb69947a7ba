// Exports whatever the reader accepts from arbitrary bytes: the export must write its files or
// stop with an error, and never touch the archive.

#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace kestrin::fuzz;
    auto& scratch = TheScratch();
    scratch.Reset(data, size);
    auto forge = OpenQuietly(VersionOf(data, size), scratch.Archive());
    if (!forge) return 0;
    std::visit(
        [&](auto& archive) {
            if (static_cast<std::size_t>(archive.EntryCount()) > MaxEntriesWritten) return;
            try {
                QuietProgress progress;
                archive.ExportAll(scratch.Exported(), progress);
            } catch (const kestrin::Error&) {
                // A failed export is an expected outcome; the checks below hold either way.
            }
        },
        *forge);
    Require(kestrin::test::ReadFileBytes(scratch.Archive()) == Bytes(data, data + size), "the archive changed");
    return 0;
}
