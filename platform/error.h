#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrin {

// The one error type of Kestrin: whatever fails raises it with the message the user sees after
// "ERROR: ".
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void RaiseRangeError();

// A failure of the OS on a file or folder, in the one form every such message takes:
// `what` "<full path>". <the OS's reason>, as in: Cannot open file "/x/a.forge". No such file.
[[noreturn]] void RaiseFileError(std::string_view what, std::string_view fullPath, std::string_view reason);

// Message for a std::exception that reaches a trap: ours carry their text, allocation
// failures of the standard library read as the out-of-memory error.
std::string MessageOf(const std::exception& error);

}  // namespace kestrin
