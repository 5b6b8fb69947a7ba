#include "dialog/fltk/window_program.h"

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

namespace kestrin::dialog::fltk {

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

}  // namespace

WindowResult RunWindowProgram(const std::vector<std::string>& arguments) {
    const std::string path = WindowProgramPath();
    Pipe pipe;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe.WriteEnd(), ChoiceChannel);
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = ::posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) RaiseStartError(error);
    // Only the window's copy may stay open, so that its end is the end of what it sends.
    pipe.CloseWriteEnd();
    std::string sent = platform::posix::ReadAll(pipe.ReadEnd());
    return {WaitFor(child), std::move(sent)};
}

}  // namespace kestrin::dialog::fltk
