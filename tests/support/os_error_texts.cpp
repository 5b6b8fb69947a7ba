// Prints the Windows texts of the failures the tests provoke, one a line in the order of
// OsFailures: the command-line tests that run kestrin.exe under Wine from Linux expect the
// texts of the OS the program runs on, which only a Windows program can ask for.

#include <cstdio>

#include "tests/support/os_errors.h"

int main() {
    for (const auto failure : kestrin::test::OsFailures)
        std::printf("%s\n", kestrin::test::OsFailureText(failure).c_str());
    return 0;
}
