#include "front/runs.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>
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
using Clock = std::chrono::steady_clock;

// How far a run is, as a status under its lines on a terminal, once it has lasted a while:
// which entry of how many is being written and, once its copy has lasted a while, how much of it
// is done and how fast. It is erased when it goes, before the lines that end the run.
class RunStatus {
public:
    explicit RunStatus(int64_t entries) : entries_(entries) {}
    RunStatus(const RunStatus&) = delete;
    RunStatus& operator=(const RunStatus&) = delete;
    ~RunStatus() { platform::console::ClearStatus(); }

    // A copy's figures are not left under the next entry's line.
    void EntryStarts() {
        ++entry_;
        copyBytes_ = 0;
        Update(showsCopy_ ? Clock::duration::zero() : Interval);
    }
    void CopyStarts(int64_t bytes) {
        copyStart_ = Clock::now();
        copyBytes_ = bytes;
        copied_ = 0;
    }
    void Copied(int64_t done) {
        copied_ = done;
        Update(Interval);
    }

private:
    // Work shorter than this shows no status: its lines alone tell that it moves.
    static constexpr Clock::duration LongWork = std::chrono::seconds(1);
    // Often enough to be seen moving; each rewrite costs a write.
    static constexpr Clock::duration Interval = std::chrono::milliseconds(250);

    // Shows the status once the run has lasted LongWork and `wait` has passed since it was last
    // shown.
    void Update(Clock::duration wait) {
        const auto time = Clock::now();
        if (time - runStart_ < LongWork || time - shown_ < wait) return;
        shown_ = time;
        showsCopy_ = copyBytes_ > 0 && time - copyStart_ >= LongWork;
        platform::console::ShowStatus(showsCopy_ ? texts::CopyStatus(entry_, entries_, copied_, copyBytes_, Rate(time))
                                                 : texts::EntryStatus(entry_, entries_));
    }

    int64_t Rate(Clock::time_point time) const {
        const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time - copyStart_).count();
        return copied_ * 1000 / std::max<int64_t>(milliseconds, 1);
    }

    const int64_t entries_;
    const Clock::time_point runStart_ = Clock::now();
    int64_t entry_ = 0;
    Clock::time_point shown_{};
    bool showsCopy_ = false;
    Clock::time_point copyStart_{};
    int64_t copyBytes_ = 0;  // 0 while no copy runs
    int64_t copied_ = 0;
};

// The archive's progress as the console shows it: one line before each entry, written out
// before a copy long enough that the line would otherwise wait for it, and on a terminal the
// run's status under the lines.
class ConsoleProgress : public anvil::Progress {
public:
    // `entries`, how many entries the run writes, is asked only where a status shows.
    explicit ConsoleProgress(const std::function<int64_t()>& entries) {
        if (platform::console::ShowsStatus()) status_.emplace(entries());
    }

    void CopyStarts(int64_t bytes) override {
        platform::console::FlushBeforeCopy(bytes);
        if (status_) status_->CopyStarts(bytes);
    }
    void Copied(int64_t done) override {
        if (status_) status_->Copied(done);
    }
    void SecondBlockStarts() override { WriteLine(texts::BuildingSecondBlock); }

protected:
    // The status first: the line goes above the status of its own entry.
    void WriteEntryLine(const std::string& line) {
        if (status_) status_->EntryStarts();
        WriteLine(line);
    }

private:
    std::optional<RunStatus> status_;
};

class ExportProgress final : public ConsoleProgress {
public:
    using ConsoleProgress::ConsoleProgress;
    void EntryStarts(const anvil::Entry& entry) override {
        WriteEntryLine(texts::Exporting + anvil::ExportedFileName(entry.name));
    }
};

class ImportProgress final : public ConsoleProgress {
public:
    using ConsoleProgress::ConsoleProgress;
    void EntryStarts(const anvil::Entry& entry) override { WriteEntryLine(texts::Importing + entry.name); }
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

// The chosen entries, or every entry, in the progress and status of their export; the status goes
// with the export, before the lines that follow it. Only a status counts the chosen entries, which
// walks the tables once more.
void ExportEntries(anvil::Archive& archive, const std::string& folder, const EntryChoices& choices) {
    const auto chosen = [&](const anvil::Entry& entry) { return choices.Chooses(entry); };
    ExportProgress progress([&]() -> int64_t {
        if (choices.All()) return archive.EntryCount();
        int64_t count = 0;
        for (const auto& entry : archive.Entries()) count += chosen(entry) ? 1 : 0;
        return count;
    });
    if (choices.All())
        archive.Export(folder, progress);
    else
        archive.Export(folder, progress, chosen);
}

// The rebuild in its progress and status, which go with it, before the account that follows.
anvil::RebuiltArchive RebuildArchive(anvil::Archive& archive, const std::string& folder, const std::string& target) {
    ImportProgress progress([&]() -> int64_t { return archive.EntryCount(); });
    return archive.Rebuild(folder, target, progress);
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
    if (const auto unchosen = choices.FirstChoosingNothing(archive))
        return ArgumentError(texts::ChoosesNoEntry(*unchosen));
    WriteLine("");
    const std::string folder = PrepareFolder(values.outputFolder);
    ExportEntries(archive, folder, choices);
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
        WriteLine(
            texts::ListedEntry(entry.index, indexWidth, entry.size, sizeWidth, anvil::ExportedFileName(entry.name)));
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
    try {
        auto rebuilt = RebuildArchive(archive, folder, target);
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
