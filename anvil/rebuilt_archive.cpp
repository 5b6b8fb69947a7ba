#include "anvil/archive.h"

#include "platform/filesystem.h"

namespace kestrin::anvil {

void RebuiltArchive::PutInPlace() {
    // The name was looked at before the rebuild began; whatever stands there now, the archive
    // being read keeps its name.
    if (!file_.Commit(source_))
        throw ArchiveError(ArchiveFault::OutputIsArchive, std::nullopt, platform::FullPath(file_.Stream().Path()));
}

}  // namespace kestrin::anvil
