#include "front/dispatch.h"

#include <algorithm>
#include <array>
#include <exception>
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

void RunTrapped(void (*run)()) {
    try {
        run();
    } catch (const std::exception& error) {
        WriteLine(texts::ErrorPrefix + MessageOf(error));
    }
}

}  // namespace

void DispatchOption() {
    const auto& values = Run();
    if (values.Option.empty() || values.ForgeFile.empty() || values.OutputFolder.empty()) {
        WriteLine(texts::MissingArgument);
        PrintUsage();
        return;
    }
    const auto found = std::find(OptionTable.begin(), OptionTable.end(), values.Option);
    switch (found - OptionTable.begin()) {
        case 0: RunTrapped(ExportFiles); break;
        case 1: RunTrapped(ImportFiles); break;
        case 2: PrintUsage(); break;
        default:
            WriteLine(texts::WrongArgumentStart + values.Option + texts::WrongArgumentEnd);
            PrintUsage();
    }
}

}  // namespace kestrin::front
