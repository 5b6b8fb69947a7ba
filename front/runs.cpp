#include "front/runs.h"

#include "front/entry.h"
#include "front/loader.h"
#include "front/texts.h"
#include "platform/console.h"
#include "platform/paths.h"

namespace kestrin::front {

namespace {

using platform::console::WriteLine;

void Announce(const char* action) {
    WriteLine(action + platform::ExtractFileName(Run().ForgeFile) + texts::To +
              platform::ExtractFileName(Run().OutputFolder) + texts::Ellipsis);
    WriteLine("");
    // Opening the archive reads all its tables, which takes a while for a large one.
    platform::console::Flush();
}

// Frees the archive object when a run ends, by an error too.
struct ForgeRelease {
    ForgeRelease() = default;
    ForgeRelease(const ForgeRelease&) = delete;
    ForgeRelease& operator=(const ForgeRelease&) = delete;
    ~ForgeRelease() { FreeForge(); }
};

void Finish() {
    WriteLine(texts::Done);
    WriteLine("");
}

}  // namespace

bool ExportFiles() {
    Announce(texts::ExportingFrom);
    if (!OpenForge(Run().ForgeFile)) return false;
    ForgeRelease release;
    WriteLine("");
    const bool exported = ExportForge(PrepareFolder(Run().OutputFolder), true);
    Finish();
    return exported;
}

// "Done." follows also when no rebuilt archive could be written; the run has failed all the same.
bool ImportFiles() {
    Announce(texts::ImportingFrom);
    if (!OpenForge(Run().ForgeFile)) return false;
    ForgeRelease release;
    const bool rebuilt = ImportForge(PrepareFolder(Run().OutputFolder), true);
    Finish();
    return rebuilt;
}

}  // namespace kestrin::front
