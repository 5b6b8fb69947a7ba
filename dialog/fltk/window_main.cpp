// kestrin-window: the option window of the Linux build, in a program of its own so that the
// command-line tool links no window library. The tool starts it with the caption, the credit
// line and the web address, then the path and name of an archive chosen beforehand, if any; the
// choice of a completed button goes back through ChoiceChannel.
// After a run chosen there, the tool may start it once more with DoneSwitch or FailedSwitch, the
// caption and the message, to show the run's outcome.

#include <fcntl.h>

#include <optional>
#include <string_view>

#include "dialog/fltk/choice.h"
#include "dialog/fltk/window.h"
#include "platform/posix/descriptor.h"

using namespace kestrin::dialog;

int main(int argc, char** argv) {
    // Only the tool starts this program, with three arguments, or five with a chosen archive.
    if (argc != 4 && argc != 6) return 2;
    // Programs the window starts, the desktop's opener for the link, must not hold the channel
    // open: the tool reads it to its end.
    ::fcntl(fltk::ChoiceChannel, F_SETFD, FD_CLOEXEC);
    try {
        const std::string_view first = argv[1];
        if (first == fltk::DoneSwitch || first == fltk::FailedSwitch) {
            fltk::RunOutcomeDialog({argv[2], argv[3], first == fltk::FailedSwitch});
            return 0;
        }
        std::optional<ChosenArchive> archive;
        if (argc == 6) archive = ChosenArchive{argv[4], argv[5]};
        // The window is gone when the choice goes; the tool runs it once this program has ended.
        if (const auto choice = fltk::RunOptionWindow({argv[1], argv[2], argv[3]}, archive))
            // A tool that is gone takes no choice: there is nobody left to run it.
            kestrin::platform::posix::WriteAll(fltk::ChoiceChannel, fltk::EncodeChoice(*choice));
    } catch (const NoDisplay&) {
        return fltk::NoDisplayStatus;
    }
    return 0;
}
