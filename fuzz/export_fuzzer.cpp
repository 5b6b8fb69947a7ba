// Exports whatever the reader accepts from arbitrary bytes: the export must write its files or
// stop with an error, and never touch the archive.

#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace kestrin::fuzz;
    const Bytes input = ArchiveOf(data, size);
    auto& scratch = TheScratch();
    scratch.Reset(input);
    if (auto archive = OpenQuietly(scratch.Archive());
        archive && static_cast<std::size_t>(archive->EntryCount()) <= MaxEntriesWritten) {
        try {
            QuietProgress progress;
            archive->Export(scratch.Exported(), progress);
        } catch (const kestrin::Error&) {
            // A failed export is an expected outcome; the checks below hold either way.
        }
    }
    Require(kestrin::test::ReadFileBytes(scratch.Archive()) == input, "the archive changed");
    return 0;
}
