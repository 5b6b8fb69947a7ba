#include "front/dispatch.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <string_view>

#include "front/entry.h"
#include "front/runs.h"
#include "front/texts.h"
#include "platform/console.h"
#include "platform/error.h"

namespace kestrin::front {

namespace {

using platform::console::WriteLine;

// Compared whole and case-sensitively, in this order.
constexpr std::array<std::string_view, 3> OptionTable = {"-e", "-i", "-h"};

Outcome RunTrapped(bool (*run)()) {
    try {
        return run() ? Outcome::Done : Outcome::Failed;
    } catch (const std::exception& error) {
        platform::console::WriteError(MessageOf(error));
        return Outcome::Failed;
    }
}

}  // namespace

Outcome ArgumentError(const std::string& line) {
    WriteLine(line);
    PrintUsage();
    return Outcome::ArgumentError;
}

Outcome DispatchOption() {
    const auto& values = Run();
    if (values.Option.empty() || values.ForgeFile.empty() || values.OutputFolder.empty())
        return ArgumentError(texts::MissingArgument);
    const auto found = std::find(OptionTable.begin(), OptionTable.end(), values.Option);
    switch (found - OptionTable.begin()) {
        case 0: return RunTrapped(ExportFiles);
        case 1: return RunTrapped(ImportFiles);
        case 2: PrintUsage(); return Outcome::Done;
        default: return ArgumentError(texts::WrongArgumentStart + values.Option + texts::WrongArgumentEnd);
    }
}

}  // namespace kestrin::front
