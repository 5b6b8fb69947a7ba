#include "platform/console.h"
#include "platform/program.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = kestrin::ProgramMain(arguments);
    kestrin::platform::console::Flush();
    return status;
}
