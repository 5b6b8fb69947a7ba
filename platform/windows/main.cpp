#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/program.h"
#include "platform/utf16.h"

// The wide entry point (linked with -municode) receives the arguments as UTF-16, whatever the
// ANSI code page; the program takes them as UTF-8.
int wmain(int argc, wchar_t** argv) {
    kestrin::platform::RemoveFilesOnInterrupt();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view argument(argv[i]);
        arguments.push_back(kestrin::platform::Utf16ToUtf8(std::u16string(argument.begin(), argument.end())));
    }
    const int status = kestrin::ProgramMain(arguments);
    kestrin::platform::console::Flush();
    return status;
}
