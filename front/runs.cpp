#include "front/runs.h"

#include <variant>

#include "anvil/names.h"
#include "front/loader.h"
#include "front/texts.h"
#include "platform/console.h"
#include "platform/paths.h"

namespace kestrin::front {

namespace {

using platform::console::WriteLine;

// The archive's progress as the console shows it: one line before each entry, written out
// before a copy long enough that the line would otherwise wait for it.
class ConsoleProgress : public anvil::Progress {
public:
    void CopyStarts(int64_t bytes) override { platform::console::FlushBeforeCopy(bytes); }
    void SecondBlockStarts() override { WriteLine(texts::BuildingSecondBlock); }
};

class ExportProgress final : public ConsoleProgress {
public:
    void EntryStarts(const anvil::Entry& entry) override {
        WriteLine(texts::Exporting + anvil::ExportedFileName(entry.name));
    }
};

class ImportProgress final : public ConsoleProgress {
public:
    void EntryStarts(const anvil::Entry& entry) override { WriteLine(texts::Importing + entry.name); }
};

void Announce(const char* action, const RunValues& values) {
    WriteLine(action + platform::FileName(values.archivePath) + texts::To + platform::FileName(values.outputFolder) +
              texts::Ellipsis);
    WriteLine("");
    // Opening the archive reads all its tables, which takes a while for a large one.
    platform::console::Flush();
}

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
void ReportAccount(const anvil::ImportAccount& account, const std::string& folder) {
    WriteLine(std::to_string(account.taken) + texts::TakenOf + std::to_string(account.entries) + texts::TakenFrom +
              folder + texts::TakenEnd);
    for (const auto& unused : account.unused)
        WriteLine(texts::NotUsed + anvil::SanitizeName(unused.name) + WhyNotUsed(unused.kind));
    const auto more = account.unusedCount - static_cast<int64_t>(account.unused.size());
    if (more > 0) WriteLine(texts::NotUsed + std::to_string(more) + texts::MoreNotUsed);
}

}  // namespace

Result ExportRun(const RunValues& values) {
    Announce(texts::ExportingFrom, values);
    AnyArchive archive = OpenArchive(values.archivePath);
    WriteLine("");
    const std::string folder = PrepareFolder(values.outputFolder);
    ExportProgress progress;
    std::visit([&](auto& opened) { opened.ExportAll(folder, progress); }, archive);
    Finish();
    return Outcome::Done;
}

// A rebuild that cannot start still ends with "Done."; the run has failed all the same.
Result ImportRun(const RunValues& values) {
    Announce(texts::ImportingFrom, values);
    AnyArchive archive = OpenArchive(values.archivePath);
    const std::string folder = PrepareFolder(values.outputFolder);
    ImportProgress progress;
    try {
        const auto account = std::visit([&](auto& opened) { return opened.ImportAll(folder, progress); }, archive);
        ReportAccount(account, values.outputFolder);
    } catch (const anvil::CannotRebuild& error) {
        Result failed = Failure(error.what());
        Finish();
        return failed;
    }
    Finish();
    return Outcome::Done;
}

}  // namespace kestrin::front
