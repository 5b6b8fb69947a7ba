/*
 * Picks the executable under test once per run and runs it on its own OS's terms: natively, or
 * under Wine when KESTRIN_WINDOWS_EXECUTABLE is set. Command puts the Wine runner and prefix in
 * front of any command line, and Run and Start hand the result to RunProcess and RunningProcess.
 * Shown and FailureText turn paths and OS error texts into what the Windows build prints, the
 * texts gathered once in the constructor by running a helper that prints them in OsFailures order.
 */
#include "tests/support/target.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

namespace kestrin::test {

namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give "", which selects the native build.
    return value == nullptr ? std::string() : value;
}

}  // namespace

const Target& Target::Current() {
    // Built on first call; a constructor that throws leaves it unbuilt, and the next call tries
    // again.
    static const Target target;
    return target;
}

// windows_ can read executable_ because executable_ is declared first and so initialised first.
Target::Target() : executable_(Environment("KESTRIN_WINDOWS_EXECUTABLE")), windows_(!executable_.empty()) {
    if (!windows_) {
        executable_ = KESTRIN_EXECUTABLE;
        return;
    }
    // The prefix is made on first use; the programs must have been built.
    winePrefix_ = Environment("KESTRIN_WINE_PREFIX");
    const std::string texts = Environment("KESTRIN_WINDOWS_ERROR_TEXTS");
    for (const auto& program : {executable_, texts})
        if (!fs::exists(program)) throw std::runtime_error("The Windows build has no \"" + program + "\".");
    // Run goes through Command, so the helper runs under Wine too.
    windowsFailureTexts_ = Run(texts, {}, fs::temp_directory_path()).lines;
    if (windowsFailureTexts_.size() != std::size(OsFailures))
        throw std::runtime_error("\"" + texts + "\" did not print one text for each failure.");
}

std::vector<std::string> Target::Command(const std::string& executable,
                                         const std::vector<std::string>& arguments) const {
    std::vector<std::string> command;
    // The Wine runner comes first, then the prefix, then the Windows program and its arguments.
    if (IsWindows()) command = {KESTRIN_WINE_RUN, winePrefix_};
    command.push_back(executable);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

ProcessResult Target::Run(const std::string& executable, const std::vector<std::string>& arguments,
                          const fs::path& workingFolder, const ProcessOptions& options) const {
    const auto command = Command(executable, arguments);
    // The first element is the program, the rest its arguments.
    return RunProcess(command.front(), {command.begin() + 1, command.end()}, workingFolder, options);
}

std::unique_ptr<RunningProcess> Target::Start(const std::vector<std::string>& arguments, const fs::path& workingFolder,
                                              const ProcessOptions& options) const {
    const auto command = Command(executable_, arguments);
    return std::make_unique<RunningProcess>(
        command.front(), std::vector<std::string>(command.begin() + 1, command.end()), workingFolder, options);
}

std::string Target::Shown(const fs::path& path) const {
    if (!IsWindows()) return path.string();
    // "/tmp/a" becomes "Z:\tmp\a".
    std::string shown = "Z:" + path.string();
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
}

std::string Target::FailureText(OsFailure failure) const {
    if (!IsWindows()) return OsFailureText(failure);
    // The failure's position in OsFailures is its line in the helper's output.
    const auto position = std::find(std::begin(OsFailures), std::end(OsFailures), failure) - std::begin(OsFailures);
    return windowsFailureTexts_.at(static_cast<std::size_t>(position));
}

bool Target::EndedByInterrupt(const ProcessResult& result, int signal) const {
    // STATUS_CONTROL_C_EXIT is 0xC000013A.
    constexpr int ControlCExitLowByte = 0x3A;
    // The exit status keeps only the low byte, 0x3A or 58.
    if (IsWindows()) return result.status == ControlCExitLowByte;
    return result.signal == signal;
}

}  // namespace kestrin::test
