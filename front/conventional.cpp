/*
 * Answers "--help", "/?" where the OS's programs take it, and "--version" when one of them is the
 * only argument; for everything else it returns nothing, so the caller's own dispatch still
 * decides.
 */
#include "front/conventional.h"

#include "front/entry.h"
#include "front/texts.h"
#include "platform/console.h"
#include "platform/os_console.h"

namespace kestrin::front {

std::optional<Outcome> RunConventionalOption(const std::vector<std::string>& arguments) {
    // Two arguments, such as "--help x", fall through to the caller's rules rather than printing
    // the usage text.
    if (arguments.size() != 1) return std::nullopt;
    const std::string& option = arguments[0];
    if (option == texts::HelpOption ||
        (option == texts::WindowsHelpOption && platform::os::SlashQuestionMarkAsksForUsage)) {
        PrintUsage();
        return Outcome::Done;
    }
    if (option == texts::VersionOption) {
        platform::console::WriteLine(texts::VersionLine);
        return Outcome::Done;
    }
    return std::nullopt;
}

}  // namespace kestrin::front
