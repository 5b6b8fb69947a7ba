#include "front/entry.h"

#include <algorithm>
#include <optional>

#include "anvil/names.h"
#include "dialog/option_dialog.h"
#include "dialog/outcome_dialog.h"
#include "front/dispatch.h"
#include "front/messages.h"
#include "front/texts.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/interrupt.h"
#include "platform/os_console.h"
#include "platform/paths.h"
#include "platform/program.h"
#include "streams/pending_file.h"

namespace kestrin::front {

namespace {

using platform::console::WriteError;
using platform::console::WriteLine;

void PrintBanner() {
    for (const char* line : texts::Banner) WriteLine(line);
}

// Readme.txt holds the banner and the usage text, in ASCII with the OS's line ends.
std::string ReadmeText() {
    std::string text;
    for (const char* line : texts::Banner) text.append(line).append(platform::os::LineBreak);
    for (const char* line : texts::Usage) text.append(line).append(platform::os::LineBreak);
    return text;
}

// Written whole under a name of its own and then put in place, so that a full disk leaves no
// empty Readme.txt that no later start would mend.
void WriteReadmeWhenMissing() {
    const auto folder = platform::ExecutableFolder();
    if (!folder) return;
    const std::string path = *folder + texts::ReadmeName;
    if (platform::FileExists(path)) return;
    // Nothing else depends on the file: a folder that refuses it (a system-wide install) is no
    // reason to stop or to repeat a warning at every start.
    try {
        const std::string text = ReadmeText();
        PendingFile readme(path);
        readme.Stream().WriteExact(text.data(), static_cast<int64_t>(text.size()));
        readme.Commit();
    } catch (const Error&) {
    }
}

// What the program did, and how it came to its end.
struct Ended {
    Result result;
    Ending ending;
};

// Shown in the window as a run shows the archive's name: its control characters would act on
// the display instead of showing.
dialog::ChosenArchive Dropped(const std::string& path) { return {path, anvil::ShowablePath(platform::FileName(path))}; }

// Closed without a choice, the window has done what was asked; a run from it has its own outcome.
Ended RunOptionWindow(const std::optional<dialog::ChosenArchive>& archive) {
    // The banner stays in view behind the window.
    platform::console::Flush();
    try {
        const auto choice = dialog::ShowOptionWindow({texts::Title, texts::Credit, texts::WebAddress}, archive);
        if (!choice) return {Outcome::Done, Ending::WindowClosed};
        platform::console::BringToFront();
        return {Dispatch({choice->option, choice->archivePath, choice->outputFolder}), Ending::WindowRun};
    } catch (const dialog::NoDisplay&) {
        WriteError(texts::NoDisplay);
    } catch (const Error& error) {
        WriteError(ErrorMessage(error));
    }
    // Without the window the tool still runs with its arguments.
    PrintUsage();
    return {Outcome::Failed, Ending::WindowMissing};
}

// Explorer and file managers hand over full paths, and every option of the tool begins with "-":
// an option never counts as a dropped file, whatever the working folder holds.
bool NamesDroppedFile(const std::string& argument) {
    return !argument.starts_with('-') && platform::FileExists(argument);
}

Ended Run(const std::vector<std::string>& arguments) {
    switch (StartOf(arguments)) {
        case Start::Window: return RunOptionWindow(std::nullopt);
        case Start::DroppedArchive: return RunOptionWindow(Dropped(arguments.front()));
        case Start::SeveralDropped:
            return {ArgumentError(texts::DropOneArchive(arguments.size())), Ending::CommandLine};
        case Start::CommandLine: break;
    }
    return {DispatchCommandLine(arguments), Ending::CommandLine};
}

void PauseForEnter() {
    WriteLine("");
    WriteLine(texts::PressEnter);
    platform::console::WaitForEnter();
}

// The run's last word: "Done.", or the "ERROR: " line of a failure. Its lines reach their file
// or pipe before the dialog waits for the user.
void ShowOutcome(const Result& result) {
    platform::console::Flush();
    const bool failed = result.outcome != Outcome::Done;
    const std::string message = failed ? platform::console::ErrorLine(result.error) : texts::Done;
    dialog::ShowOutcome({texts::Title, message, failed});
}

}  // namespace

Start StartOf(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return Start::Window;
    if (!std::ranges::all_of(arguments, NamesDroppedFile)) return Start::CommandLine;
    return arguments.size() == 1 ? Start::DroppedArchive : Start::SeveralDropped;
}

bool ShowsOutcome(Ending ending, const platform::console::Presence& console) {
    return ending == Ending::WindowRun && !console.seen;
}

bool PausesAtExit(Ending ending, const platform::console::Presence& console) {
    switch (ending) {
        case Ending::WindowRun: return console.answerable;
        case Ending::WindowClosed: return false;
        case Ending::CommandLine:
        case Ending::WindowMissing: return console.ownedAlone && console.answerable;
    }
    return false;
}

int RunProgram(const std::vector<std::string>& arguments, const platform::console::Presence& console) {
    PrintBanner();
    WriteReadmeWhenMissing();
    const Ended ended = Run(arguments);
    const int status = ExitStatus(ended.result.outcome);
    // The work is done: waiting for the user to read about it changes nothing of its status.
    platform::KeepStatusOnInterrupt(status);
    if (PausesAtExit(ended.ending, console)) PauseForEnter();
    if (ShowsOutcome(ended.ending, console)) ShowOutcome(ended.result);
    return status;
}

}  // namespace kestrin::front

int kestrin::ProgramMain(const std::vector<std::string>& arguments) {
    return front::RunProgram(arguments, platform::console::AskPresence());
}
