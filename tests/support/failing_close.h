#pragma once

// A seam of the tests' own for closes that fail, POSIX only: the test programs that use it link
// with -Wl,--wrap=close, so that the linker sends every close() of the program's own code (the
// product's libraries included) to failing_close.cpp. Windows has no such seam at link time,
// and the tests that need it do not run there.
namespace kestrin::test {

// While it lives, every close() still gives the descriptor back to the OS, then reports EIO, as
// a file system does that finds at the close that written bytes were lost.
class ClosesFail {
public:
    ClosesFail();
    ClosesFail(const ClosesFail&) = delete;
    ClosesFail& operator=(const ClosesFail&) = delete;
    ~ClosesFail();
};

}  // namespace kestrin::test
