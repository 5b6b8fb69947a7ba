#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/os_errors.h"
#include "tests/support/process.h"
#include "fixtures/temp_folder.h"

namespace kestrin::test {

// The executable under test: the native build, or the Windows build's kestrin.exe run under
// Wine when the test's environment names it. Full paths and error texts in the transcripts are
// those of the OS the executable runs on.
class Target {
public:
    static const Target& Current();

    bool IsWindows() const { return windows_; }
    const std::string& Executable() const { return executable_; }

    // Runs `executable`, the target's own or a copy of it.
    ProcessResult Run(const std::string& executable, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workingFolder, const ProcessOptions& options = {}) const;
    // Starts the target's executable, to read its output while it runs.
    std::unique_ptr<RunningProcess> Start(const std::vector<std::string>& arguments,
                                          const std::filesystem::path& workingFolder,
                                          const ProcessOptions& options = {}) const;

    // A full path as the executable prints it: Wine shows the Unix root as drive Z:.
    std::string Shown(const std::filesystem::path& path) const;

    std::string FailureText(OsFailure failure) const;

    // Whether a program ended as its OS ends one interrupted by `signal`: by the signal on Linux;
    // on Windows with STATUS_CONTROL_C_EXIT, of which the status Wine gives Linux keeps the low byte.
    bool EndedByInterrupt(const ProcessResult& result, int signal) const;

private:
    Target();
    // The command line that runs `executable` with `arguments` on the target's OS.
    std::vector<std::string> Command(const std::string& executable, const std::vector<std::string>& arguments) const;

    std::string executable_;
    bool windows_;
    std::string winePrefix_;
    std::vector<std::string> windowsFailureTexts_;
};

// A working folder of its own to run the target in.
struct Session {
    TempFolder folder;

    std::filesystem::path Path(const std::string& name) const { return folder.Path() / name; }
    // The full path of `name` as the target prints it.
    std::string Shown(const std::string& name) const { return Target::Current().Shown(Path(name)); }
    // The names in the folder, or in its sub-folder `name`, sorted: a temporary left behind
    // shows here.
    std::vector<std::string> Names(const std::string& name = "") const { return FolderNames(Path(name)); }
    std::string Put(const std::string& name, const Bytes& bytes) const {
        WriteFileBytes(Path(name), bytes);
        return name;
    }

    ProcessResult Run(const std::vector<std::string>& arguments, const ProcessOptions& options = {}) const {
        return Target::Current().Run(Target::Current().Executable(), arguments, folder.Path(), options);
    }
    std::unique_ptr<RunningProcess> Start(const std::vector<std::string>& arguments,
                                          const ProcessOptions& options = {}) const {
        return Target::Current().Start(arguments, folder.Path(), options);
    }
};

}  // namespace kestrin::test
