#include "platform/error.h"

#include <new>

namespace kestrin {

namespace {
constexpr const char* RangeCheckMessage = "Range check error";
constexpr const char* OutOfMemoryMessage = "Out of memory";
}  // namespace

void RaiseRangeError() { throw Error(RangeCheckMessage); }

void RaiseOutOfMemory() { throw Error(OutOfMemoryMessage); }

std::string MessageOf(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return OutOfMemoryMessage;
    return error.what();
}

}  // namespace kestrin
