#include "dialog/option_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "dialog/fltk/choice.h"
#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/posix/descriptor.h"

extern char** environ;

namespace kestrin::dialog {

namespace {

constexpr const char* WindowProgram = "kestrin-window";

// Beside this program, and only there: a relative name would run whatever the working folder
// holds under it.
std::string WindowProgramPath() {
    const auto folder = platform::ExecutableFolder();
    if (!folder) throw Error("Cannot start the option window: the folder of this program is unknown.");
    return *folder + WindowProgram;
}

[[noreturn]] void RaiseStartError(int error) {
    throw Error("Cannot start the option window \"" + WindowProgramPath() + "\". " + std::strerror(error));
}

// Both ends of a pipe, closed with it.
class TPipe {
public:
    TPipe() {
        if (::pipe2(FEnds.data(), O_CLOEXEC) != 0) RaiseStartError(errno);
    }
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;
    ~TPipe() {
        CloseWriteEnd();
        ::close(FEnds[0]);
    }

    int ReadEnd() const { return FEnds[0]; }
    int WriteEnd() const { return FEnds[1]; }

    void CloseWriteEnd() {
        if (FEnds[1] >= 0) ::close(FEnds[1]);
        FEnds[1] = -1;
    }

private:
    std::array<int, 2> FEnds{-1, -1};
};

int WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How kestrin-window ended: its exit status (-1 when it did not exit), and what it sent.
struct TWindowResult {
    int Status;
    std::string Choice;
};

// Runs kestrin-window, found beside this program, until it ends.
TWindowResult RunWindowProgram(const TOptionTexts& texts) {
    const std::string path = WindowProgramPath();
    TPipe pipe;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe.WriteEnd(), fltk::ChoiceChannel);
    const std::string caption(texts.Caption);
    const std::string credit(texts.Credit);
    const std::string address(texts.WebAddress);
    std::array<char*, 5> argv{const_cast<char*>(path.c_str()), const_cast<char*>(caption.c_str()),
                              const_cast<char*>(credit.c_str()), const_cast<char*>(address.c_str()), nullptr};
    pid_t child = 0;
    const int error = ::posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) RaiseStartError(error);
    // Only the window's copy may stay open, so that its end is the end of the choice.
    pipe.CloseWriteEnd();
    std::string choice = platform::posix::ReadAll(pipe.ReadEnd());
    return {WaitFor(child), std::move(choice)};
}

}  // namespace

bool ShowOptionDialog(const TOptionTexts& texts, TRunValueRefs values, std::function<void()> dispatchOption) {
    const TWindowResult result = RunWindowProgram(texts);
    if (result.Status == fltk::NoDisplayStatus) return false;
    const auto choice = fltk::DecodeChoice(result.Choice);
    if (!choice) {
        if (result.Status != 0) throw Error("The option window ended unexpectedly.");
        // Closed without a completed button: nothing to run.
        return true;
    }
    values.Option = choice->Option;
    values.ForgeFile = choice->ForgeFile;
    values.OutputFolder = choice->OutputFolder;
    values.PauseAtExit = true;
    dispatchOption();
    return true;
}

}  // namespace kestrin::dialog
