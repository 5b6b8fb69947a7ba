#include "front/runs.h"

#include "front/entry.h"
#include "front/loader.h"
#include "anvil/names.h"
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

const char* WhyNotUsed(platform::ItemKind kind) {
    switch (kind) {
        case platform::ItemKind::File: return texts::MatchesNoEntry;
        case platform::ItemKind::Folder: return texts::IsAFolder;
        case platform::ItemKind::Link: return texts::IsALink;
        case platform::ItemKind::Other: return texts::IsNoRegularFile;
    }
    return texts::IsNoRegularFile;
}

// How many entries came from files, and what in the folder looked meant for the import but was
// not used. The names come from the folder: shown as entry names are, without control
// characters.
void ReportAccount(const anvil::TImportAccount& account, const std::string& folder) {
    WriteLine(std::to_string(account.Taken) + texts::TakenOf + std::to_string(account.Entries) + texts::TakenFrom +
              folder + texts::TakenEnd);
    for (const auto& unused : account.Unused)
        WriteLine(texts::NotUsed + anvil::SanitizeName(unused.Name) + WhyNotUsed(unused.Kind));
    const auto more = account.UnusedCount - static_cast<int64_t>(account.Unused.size());
    if (more > 0) WriteLine(texts::NotUsed + std::to_string(more) + texts::MoreNotUsed);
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
    const auto account = ImportForge(PrepareFolder(Run().OutputFolder), true);
    if (account) ReportAccount(*account, Run().OutputFolder);
    Finish();
    return account.has_value();
}

}  // namespace kestrin::front
