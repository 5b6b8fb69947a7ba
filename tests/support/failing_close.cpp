#include "tests/support/failing_close.h"

#include <cerrno>
#include <stdexcept>

// The names the linker's --wrap option gives the real function and its replacement.
extern "C" int __real_close(int descriptor);
extern "C" int __wrap_close(int descriptor);

namespace {
bool closesFail = false;
}  // namespace

namespace kestrin::test {

ClosesFail::ClosesFail() {
    if (closesFail) throw std::logic_error("closes already fail");
    closesFail = true;
}

ClosesFail::~ClosesFail() { closesFail = false; }

}  // namespace kestrin::test

// The descriptor is closed for real: only the report fails, so no descriptor leaks.
extern "C" int __wrap_close(int descriptor) {
    const int result = __real_close(descriptor);
    if (result != 0 || !closesFail) return result;
    errno = EIO;
    return -1;
}
