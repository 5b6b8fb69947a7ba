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
class Pipe {
public:
    Pipe() {
        if (::pipe2(ends_.data(), O_CLOEXEC) != 0) RaiseStartError(errno);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        CloseWriteEnd();
        ::close(ends_[0]);
    }

    int ReadEnd() const { return ends_[0]; }
    int WriteEnd() const { return ends_[1]; }

    void CloseWriteEnd() {
        if (ends_[1] >= 0) ::close(ends_[1]);
        ends_[1] = -1;
    }

private:
    std::array<int, 2> ends_{-1, -1};
};

int WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How kestrin-window ended: its exit status (-1 when it did not exit), and what it sent.
struct WindowResult {
    int status;
    std::string sent;
};

// Runs kestrin-window, found beside this program, until it ends.
WindowResult RunWindowProgram(const OptionTexts& texts) {
    const std::string path = WindowProgramPath();
    Pipe pipe;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe.WriteEnd(), fltk::ChoiceChannel);
    const std::string caption(texts.caption);
    const std::string credit(texts.credit);
    const std::string address(texts.webAddress);
    std::array<char*, 5> argv{const_cast<char*>(path.c_str()), const_cast<char*>(caption.c_str()),
                              const_cast<char*>(credit.c_str()), const_cast<char*>(address.c_str()), nullptr};
    pid_t child = 0;
    const int error = ::posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) RaiseStartError(error);
    // Only the window's copy may stay open, so that its end is the end of the choice.
    pipe.CloseWriteEnd();
    std::string sent = platform::posix::ReadAll(pipe.ReadEnd());
    return {WaitFor(child), std::move(sent)};
}

}  // namespace

std::optional<Choice> ShowOptionWindow(const OptionTexts& texts) {
    const WindowResult result = RunWindowProgram(texts);
    if (result.status == fltk::NoDisplayStatus) throw NoDisplay();
    auto choice = fltk::DecodeChoice(result.sent);
    // No whole choice: the user closed the window, unless its program failed.
    if (!choice && result.status != 0) throw Error("The option window ended unexpectedly.");
    return choice;
}

}  // namespace kestrin::dialog
