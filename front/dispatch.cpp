#include "front/dispatch.h"

#include <exception>
#include <string_view>
#include <utility>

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

struct OptionRun {
    std::string_view option;
    Result (*run)(const RunValues&);
};

// Compared whole and case-sensitively, in this order.
constexpr OptionRun OptionTable[] = {
    {"-e", ExportRun},
    {"-i", ImportRun},
    {"-h", ShowUsage},
};

Result RunTrapped(const OptionRun& option, const RunValues& values) {
    try {
        return option.run(values);
    } catch (const std::exception& error) {
        return Failure(MessageOf(error));
    }
}

Result ArgumentError(const std::string& line) {
    WriteLine(line);
    PrintUsage();
    return Outcome::ArgumentError;
}

// The arguments other programs take, typed out of habit: each counts only alone.
bool AsksForUsage(const std::string& argument) {
    return argument == texts::HelpOption ||
           (argument == texts::WindowsHelpOption && platform::os::SlashQuestionMarkAsksForUsage);
}

}  // namespace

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
    // go elsewhere.
    constexpr std::size_t RunValueCount = 3;
    if (arguments.size() > RunValueCount)
        return ArgumentError(texts::ExtraArgumentStart + arguments[RunValueCount] + texts::ExtraArgumentEnd);
    const auto argument = [&](std::size_t i) { return i < arguments.size() ? arguments[i] : std::string(); };
    return Dispatch({argument(0), argument(1), argument(2)});
}

Result Dispatch(const RunValues& values) {
    if (values.option.empty() || values.archivePath.empty() || values.outputFolder.empty())
        return ArgumentError(texts::MissingArgument);
    for (const auto& option : OptionTable)
        if (values.option == option.option) return RunTrapped(option, values);
    return ArgumentError(texts::WrongArgumentStart + values.option + texts::WrongArgumentEnd);
}

void PrintUsage() {
    WriteLine("");
    for (const char* line : texts::Usage) WriteLine(line);
    WriteLine("");
}

Result Failure(std::string message) {
    platform::console::WriteError(message);
    return {Outcome::Failed, std::move(message)};
}

}  // namespace kestrin::front
