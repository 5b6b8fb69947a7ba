/*
 * Turns a command line into one run. The lone usage and version options are answered first. All
 * other arguments become RunValues: the option is looked up in OptionTable, and its run is called
 * with any std::exception turned into one "ERROR: " line. Argument errors print their line and
 * then the usage text, and the outcome maps to exit status 0, 1 or 2.
 */
#include "front/dispatch.h"

#include <exception>
#include <string_view>
#include <utility>

#include "front/messages.h"
#include "front/runs.h"
#include "front/texts.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/os_console.h"

namespace kestrin::front {

namespace {

using platform::console::WriteLine;

Result ShowUsage(const RunValues&) {
    PrintUsage();
    return Outcome::Done;
}

// `takesFolder` decides how many values a command line holds: three with a folder, two without, as
// for the list option.
struct OptionRun {
    std::string_view option;
    Result (*run)(const RunValues&);
    bool takesFolder = true;
};

// Compared whole and case-sensitively, in this order.
constexpr OptionRun OptionTable[] = {
    {texts::ExportOption, ExportRun},
    {texts::ImportOption, ImportRun},
    {texts::ShortHelpOption, ShowUsage},
    {texts::ListOption, ListRun, false},
};

const OptionRun* RunOf(const std::string& option) {
    for (const auto& run : OptionTable)
        if (option == run.option) return &run;
    return nullptr;
}

// Only std::exception is caught, and its text comes from ErrorMessage, so every kind of error is
// worded in one place.
Result RunTrapped(const OptionRun& option, const RunValues& values) {
    try {
        return option.run(values);
    } catch (const std::exception& error) {
        return Failure(ErrorMessage(error));
    }
}

// The arguments other programs take, typed out of habit, and the help option of the usage text
// itself: each counts only alone.
bool AsksForUsage(const std::string& argument) {
    return argument == texts::HelpOption || argument == texts::ShortHelpOption ||
           (argument == texts::WindowsHelpOption && platform::os::SlashQuestionMarkAsksForUsage);
}

}  // namespace

int ExitStatus(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done: return 0;
        case Outcome::Failed: return 1;
        case Outcome::ArgumentError: return 2;
    }
    // Reached only for a value outside the three enumerators, which counts as a failure.
    return 1;
}

Result DispatchCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.size() == 1 && AsksForUsage(arguments[0])) {
        PrintUsage();
        return Outcome::Done;
    }
    if (arguments.size() == 1 && arguments[0] == texts::VersionOption) {
        WriteLine(texts::VersionLine);
        return Outcome::Done;
    }
    // A further argument is most often a path with blanks that lost its quotes, whose run would
    // go elsewhere; behind an export's folder it chooses entries, each checked before the run.
    const OptionRun* run = arguments.empty() ? nullptr : RunOf(arguments[0]);
    // For "-l a.arc", valueCount is 2. For "-e a.arc out 3 *.dds" it is 3, and the two arguments
    // behind it become chosen entries instead of an error. An unknown option counts as one that
    // takes a folder.
    const std::size_t valueCount = run && !run->takesFolder ? 2 : 3;
    const bool choosesEntries = !arguments.empty() && arguments[0] == texts::ExportOption;
    if (arguments.size() > valueCount && !choosesEntries)
        return ArgumentError(texts::ExtraArgument(arguments[valueCount]));
    const auto argument = [&](std::size_t i) {
        // Missing arguments give an empty string, which Dispatch reads as a value not given.
        return i < valueCount && i < arguments.size() ? arguments[i] : std::string();
    };
    RunValues values{argument(0), argument(1), argument(2)};
    if (choosesEntries && arguments.size() > valueCount)
        values.chosenEntries.assign(arguments.begin() + static_cast<std::ptrdiff_t>(valueCount), arguments.end());
    return Dispatch(values);
}

Result Dispatch(const RunValues& values) {
    const OptionRun* run = RunOf(values.option);
    const bool needsFolder = !run || run->takesFolder;
    // Missing values are checked before the option is, so "-x" alone gets the missing-argument
    // line rather than the wrong-argument one.
    if (values.option.empty() || values.archivePath.empty() || (needsFolder && values.outputFolder.empty()))
        return ArgumentError(texts::MissingArgument);
    if (!run) return ArgumentError(texts::WrongArgument(values.option));
    return RunTrapped(*run, values);
}

Result ArgumentError(const std::string& line) {
    WriteLine(line);
    PrintUsage();
    return Outcome::ArgumentError;
}

void PrintUsage() {
    WriteLine("");
    for (const char* line : texts::Usage) WriteLine(line);
    WriteLine("");
}

Result Failure(std::string message) {
    // The message is both written and kept in the result, so the entry can show it again where the
    // console is not seen.
    platform::console::WriteError(message);
    return {Outcome::Failed, std::move(message)};
}

}  // namespace kestrin::front
