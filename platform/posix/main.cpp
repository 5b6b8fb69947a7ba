#include <fcntl.h>
#include <signal.h>

#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/program.h"

namespace {

// A standard descriptor closed at start would be taken by the first file opened, and the
// console text would be written into that file.
void OpenClosedStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
        if (::fcntl(descriptor, F_GETFD) < 0) ::open("/dev/null", O_RDWR);
}

// A console that went away, or a file past the size limit, is a failed write: the console
// ignores it, a file reports it.
void IgnoreSignalsOfFailedWrites() {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
    OpenClosedStandardDescriptors();
    IgnoreSignalsOfFailedWrites();
    kestrin::platform::RemoveFilesOnInterrupt();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = kestrin::ProgramMain(arguments);
    kestrin::platform::console::Flush();
    return status;
}
