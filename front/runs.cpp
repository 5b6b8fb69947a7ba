#include "front/runs.h"

#include <algorithm>
#include <limits>
#include <string>

#include "anvil/names.h"
#include "front/entry_choices.h"
#include "front/loader.h"
#include "front/messages.h"
#include "front/texts.h"
#include "platform/console.h"
#include "platform/filesystem.h"
#include "platform/interrupt.h"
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

// A path from the command line is shown as names from an archive are: its control characters
// would act on the console instead of showing.
std::string Shown(const std::string& path) { return anvil::ShowablePath(path); }

void Announce(texts::RunKind run, const RunValues& values) {
    WriteLine(texts::Announcement(run, Shown(platform::FileName(values.archivePath)),
                                  Shown(platform::FileName(values.outputFolder))));
    WriteLine("");
    // Opening the archive reads all its tables, which takes a while for a large one.
    platform::console::Flush();
}

void Finish() {
    WriteLine(texts::Done);
    WriteLine("");
}

const char* WhyNotUsed(anvil::Unused why) {
    switch (why) {
        case anvil::Unused::MatchesNoEntry: return texts::MatchesNoEntry;
        case anvil::Unused::IsAFolder: return texts::IsAFolder;
        case anvil::Unused::IsALink: return texts::IsALink;
        case anvil::Unused::IsNoFile: return texts::IsNoRegularFile;
    }
    return texts::IsNoRegularFile;
}

// How many entries came from files, and what in the folder looked meant for the import but was
// not used. The names come from the folder: shown as entry names are, without control
// characters.
void ReportAccount(const anvil::ImportAccount& account, const std::string& folder) {
    WriteLine(texts::TakenFromFiles(account.taken, account.entries, Shown(folder)));
    for (const auto& unused : account.unused)
        WriteLine(texts::NotUsed(anvil::SanitizeName(unused.name), WhyNotUsed(unused.why)));
    const auto more = account.unusedCount - static_cast<int64_t>(account.unused.size());
    if (more > 0) WriteLine(texts::MoreNotUsed(more));
}

}  // namespace

// Chosen entries that choose nothing end the run before its folder is made.
Result ExportRun(const RunValues& values) {
    Announce(texts::RunKind::Export, values);
    anvil::Archive archive = OpenArchive(values.archivePath);
    const EntryChoices choices(values.chosenEntries);
    if (const auto unchosen = choices.FirstChoosingNothing(archive)) return ArgumentError(texts::ChoosesNoEntry(*unchosen));
    WriteLine("");
    const std::string folder = PrepareFolder(values.outputFolder);
    ExportProgress progress;
    if (choices.All())
        archive.Export(folder, progress);
    else
        archive.Export(folder, progress, [&](const anvil::Entry& entry) { return choices.Chooses(entry); });
    Finish();
    return Outcome::Done;
}

// Checked as an export checks it; nothing is written.
Result ListRun(const RunValues& values) {
    WriteLine(texts::ListAnnouncement(Shown(platform::FileName(values.archivePath))));
    WriteLine("");
    anvil::Archive archive = OpenArchive(values.archivePath);
    const std::size_t indexWidth = std::to_string(std::max(archive.EntryCount() - 1, 0)).size();
    const std::size_t sizeWidth = std::to_string(std::numeric_limits<int32_t>::max()).size();
    int64_t bytes = 0;
    for (const auto& entry : archive.Entries()) {
        WriteLine(texts::ListedEntry(entry.index, indexWidth, entry.size, sizeWidth, anvil::ExportedFileName(entry.name)));
        bytes += entry.size;
    }
    WriteLine("");
    WriteLine(texts::ListTotal(archive.EntryCount(), bytes));
    WriteLine("");
    return Outcome::Done;
}

// A rebuild that cannot start still ends with "Done."; the run has failed all the same.
Result ImportRun(const RunValues& values) {
    Announce(texts::RunKind::Import, values);
    anvil::Archive archive = OpenArchive(values.archivePath);
    const std::string folder = PrepareFolder(values.outputFolder);
    // Named from the archive's full path, as the folder is, for the same reason.
    const std::string target = platform::FullPath(values.archivePath) + texts::RebuiltExtension;
    ImportProgress progress;
    try {
        auto rebuilt = archive.Rebuild(folder, target, progress);
        // The end of a rebuild is one step: once the rebuilt archive takes its name, the run says
        // "Done." and succeeds, an interrupt waiting until it has.
        const platform::InterruptsHeld held;
        rebuilt.PutInPlace();
        ReportAccount(rebuilt.Account(), values.outputFolder);
        Finish();
        platform::console::Flush();
        platform::KeepStatusOnInterrupt(ExitStatus(Outcome::Done));
    } catch (const anvil::CannotRebuild& error) {
        Result failed = Failure(ErrorMessage(error));
        Finish();
        return failed;
    }
    return Outcome::Done;
}

}  // namespace kestrin::front
