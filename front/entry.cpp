#include "front/entry.h"

#include "dialog/option_dialog.h"
#include "front/conventional.h"
#include "front/dispatch.h"
#include "front/texts.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/os_console.h"
#include "platform/paths.h"
#include "platform/program.h"
#include "streams/stream.h"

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

void WriteReadmeWhenMissing() {
    const std::string path = platform::ExtractFilePath(platform::ExecutablePath()) + texts::ReadmeName;
    if (platform::FileExists(path)) return;
    // Nothing else depends on the file: a folder that refuses it (a system-wide install) is no
    // reason to stop or to repeat a warning at every start.
    try {
        const std::string text = ReadmeText();
        TFileStream file(path, TFileStream::Mode::Create);
        file.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    } catch (const Error&) {
    }
}

// Arguments 1 to 3 are the run values; a missing one is empty, any further one is ignored.
Outcome RunCommandLine(const std::vector<std::string>& arguments) {
    if (const auto answered = RunConventionalOption(arguments)) return *answered;
    auto argument = [&](std::size_t i) { return i < arguments.size() ? arguments[i] : std::string(); };
    Run().Option = argument(0);
    Run().ForgeFile = argument(1);
    Run().OutputFolder = argument(2);
    return DispatchOption();
}

// Closed without a choice, the window has done what was asked; a run from it has its own outcome.
Outcome RunOptionWindow() {
    // The banner stays in view behind the window.
    platform::console::Flush();
    auto& values = Run();
    const dialog::TOptionTexts formTexts{texts::Title, texts::Credit, texts::WebAddress};
    Outcome outcome = Outcome::Done;
    try {
        if (dialog::ShowOptionDialog(formTexts,
                                     {values.Option, values.ForgeFile, values.OutputFolder, values.PauseAtExit},
                                     [&outcome] { outcome = DispatchOption(); }))
            return outcome;
        WriteError(texts::NoDisplay);
    } catch (const Error& error) {
        WriteError(error.what());
    }
    // Without the window the tool still runs with its arguments.
    PrintUsage();
    return Outcome::Failed;
}

void PauseForEnter() {
    WriteLine("");
    WriteLine(texts::PressEnter);
    platform::console::WaitForLine();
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

int RunProgram(const std::vector<std::string>& arguments, bool consoleIsOwnedAlone) {
    PrintBanner();
    Run().PauseAtExit = false;
    const Outcome outcome = arguments.empty() ? RunOptionWindow() : RunCommandLine(arguments);
    if (Run().PauseAtExit || consoleIsOwnedAlone) PauseForEnter();
    return ExitStatus(outcome);
}

}  // namespace kestrin::front

int kestrin::ProgramMain(const std::vector<std::string>& arguments) {
    return front::RunProgram(arguments, platform::console::IsOwnedAlone());
}
