#include "front/entry.h"

#include "dialog/option_dialog.h"
#include "front/conventional.h"
#include "front/dispatch.h"
#include "front/texts.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/os_console.h"
#include "platform/program.h"
#include "streams/pending_file.h"

namespace kestrin::front {

namespace {

using platform::console::WriteError;
using platform::console::WriteLine;

// Readme.txt holds the banner and the usage text, in ASCII with the OS's line ends.
std::string ReadmeText() {
    std::string text;
    for (const char* line : {texts::Title, texts::Credit, texts::WebAddress, ""})
        text.append(line).append(platform::os::LineBreak);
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
        TPendingFile readme(path);
        readme.Stream().WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
        readme.Commit();
    } catch (const Error&) {
    }
}

// Arguments 1 to 3 are the run values; a missing one is empty. A further one is refused: it is
// most often a path with blanks that lost its quotes, whose run would go elsewhere.
Outcome RunCommandLine(const std::vector<std::string>& arguments) {
    if (const auto answered = RunConventionalOption(arguments)) return *answered;
    constexpr std::size_t RunValueCount = 3;
    if (arguments.size() > RunValueCount)
        return ArgumentError(texts::ExtraArgumentStart + arguments[RunValueCount] + texts::ExtraArgumentEnd);
    auto argument = [&](std::size_t i) { return i < arguments.size() ? arguments[i] : std::string(); };
    Run().Option = argument(0);
    Run().ForgeFile = argument(1);
    Run().OutputFolder = argument(2);
    return DispatchOption();
}

// What the program did, and how it came to its end.
struct Ended {
    Outcome outcome;
    Ending ending;
};

// Closed without a choice, the window has done what was asked; a run from it has its own outcome.
Ended RunOptionWindow() {
    // The banner stays in view behind the window.
    platform::console::Flush();
    const dialog::OptionTexts formTexts{texts::Title, texts::Credit, texts::WebAddress};
    try {
        const auto choice = dialog::ShowOptionWindow(formTexts);
        if (!choice) return {Outcome::Done, Ending::WindowClosed};
        Run().Option = choice->option;
        Run().ForgeFile = choice->archivePath;
        Run().OutputFolder = choice->outputFolder;
        platform::console::BringToFront();
        return {DispatchOption(), Ending::WindowRun};
    } catch (const dialog::NoDisplay&) {
        WriteError(texts::NoDisplay);
    } catch (const Error& error) {
        WriteError(error.what());
    }
    // Without the window the tool still runs with its arguments.
    PrintUsage();
    return {Outcome::Failed, Ending::WindowMissing};
}

void PauseForEnter() {
    WriteLine("");
    WriteLine(texts::PressEnter);
    platform::console::WaitForEnter();
}

}  // namespace

RunValues& Run() {
    static RunValues values;
    return values;
}

void PrintBanner() {
    WriteLine(texts::Title);
    WriteLine(texts::Credit);
    WriteLine(texts::WebAddress);
    WriteLine("");
    Run().Option.clear();
    Run().ForgeFile.clear();
    Run().OutputFolder.clear();
    WriteReadmeWhenMissing();
}

void PrintUsage() {
    WriteLine("");
    for (const char* line : texts::Usage) WriteLine(line);
    WriteLine("");
}

int ExitStatus(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done: return 0;
        case Outcome::Failed: return 1;
        case Outcome::ArgumentError: return 2;
    }
    return 1;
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
    Run().PauseAtExit = false;
    const Ended ended = arguments.empty() ? RunOptionWindow() : Ended{RunCommandLine(arguments), Ending::CommandLine};
    if (PausesAtExit(ended.ending, console)) PauseForEnter();
    return ExitStatus(ended.outcome);
}

}  // namespace kestrin::front

int kestrin::ProgramMain(const std::vector<std::string>& arguments) {
    return front::RunProgram(arguments, platform::console::AskPresence());
}
