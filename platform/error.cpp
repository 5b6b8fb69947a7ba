#include "platform/error.h"

#include <new>

namespace kestrin {

namespace {
constexpr const char* RangeCheckMessage = "Range check error";
constexpr const char* OutOfMemoryMessage = "Out of memory";
}  // namespace

void RaiseRangeError() { throw Error(RangeCheckMessage); }

void RaiseFileError(std::string_view what, std::string_view fullPath, std::string_view reason) {
    std::string message(what);
    message.append(" \"").append(fullPath).append("\". ").append(reason);
    throw Error(message);
}

std::string MessageOf(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return OutOfMemoryMessage;
    return error.what();
}

}  // namespace kestrin
