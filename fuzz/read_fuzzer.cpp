// Opens arbitrary bytes as an archive of the class their version byte picks: the reader must
// either build its entry list or refuse the archive with an error, within bounded memory.

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace kestrin::fuzz;
    auto& scratch = TheScratch();
    scratch.Reset(data, size);
    OpenQuietly(VersionOf(data, size), scratch.Archive());
    return 0;
}
