#include "front/entry.h"

#include "dialog/option_dialog.h"
#include "front/dispatch.h"
#include "front/texts.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/paths.h"
#include "platform/program.h"
#include "streams/stream.h"

namespace kestrin::front {

namespace {

using platform::console::WriteLine;

// Readme.txt holds the banner and the usage text, in ASCII with CR LF line ends.
std::string ReadmeText() {
    std::string text;
    for (const char* line : {texts::Title, texts::Credit, texts::WebAddress, ""}) text.append(line).append("\r\n");
    for (const char* line : texts::Usage) text.append(line).append("\r\n");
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

}  // namespace kestrin::front

namespace kestrin::front {

namespace {

// Arguments 1 to 3 are the run values; a missing one is empty, any further one is ignored.
void RunCommandLine(const std::vector<std::string>& arguments) {
    auto argument = [&](std::size_t i) { return i < arguments.size() ? arguments[i] : std::string(); };
    Run().Option = argument(0);
    Run().ForgeFile = argument(1);
    Run().OutputFolder = argument(2);
    DispatchOption();
}

void RunOptionWindow() {
    // The banner stays in view behind the window.
    platform::console::Flush();
    auto& values = Run();
    const dialog::TOptionTexts formTexts{texts::Title, texts::Credit, texts::WebAddress};
    try {
        if (dialog::ShowOptionDialog(formTexts,
                                     {values.Option, values.ForgeFile, values.OutputFolder, values.PauseAtExit},
                                     DispatchOption))
            return;
        platform::console::WriteLine(std::string(texts::ErrorPrefix) + texts::NoDisplay);
    } catch (const Error& error) {
        platform::console::WriteLine(std::string(texts::ErrorPrefix) + error.what());
    }
    // Without the window the tool still runs with its arguments.
    PrintUsage();
}

void PauseWhenAsked() {
    if (!Run().PauseAtExit) return;
    platform::console::WriteLine("");
    platform::console::WriteLine(texts::PressEnter);
    platform::console::WaitForLine();
}

}  // namespace

}  // namespace kestrin::front

namespace kestrin {

int ProgramMain(const std::vector<std::string>& arguments) {
    using namespace front;
    PrintBanner();
    Run().PauseAtExit = false;
    if (arguments.empty())
        RunOptionWindow();
    else
        RunCommandLine(arguments);
    PauseWhenAsked();
    return 0;
}

}  // namespace kestrin
