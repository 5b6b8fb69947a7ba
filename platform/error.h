#pragma once

#include <stdexcept>
#include <string>

namespace kestrin {

// The one error type of Kestrin: whatever fails below the dispatcher raises it with the
// message the user sees after "ERROR: ".
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void RaiseRangeError();
[[noreturn]] void RaiseOutOfMemory();

// Message for a std::exception that reaches a trap: ours carry their text, allocation
// failures of the standard library read as the out-of-memory error.
std::string MessageOf(const std::exception& error);

}  // namespace kestrin
