// Opens arbitrary bytes as an archive of the layout their version byte picks: the reader must
// either judge it whole and give its entries or refuse it with an error, within bounded memory.

#include "fuzz/fuzz_support.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace kestrin::fuzz;
    auto& scratch = TheScratch();
    scratch.Reset(ArchiveOf(data, size));
    auto archive = OpenQuietly(scratch.Archive());
    if (!archive) return 0;
    int32_t entries = 0;
    try {
        for (const auto& entry : archive->Entries()) {
            Require(entry.index == entries++, "the entries are not in index order");
            Require(entry.size >= 0, "an entry of a whole archive has a negative size");
        }
    } catch (const kestrin::Error&) {
        return 0;
    }
    Require(entries == archive->EntryCount(), "the entries given are not the count the archive declares");
    return 0;
}
