#pragma once

#include <functional>
#include <string>

#include "anvil/archive_error.h"
#include "platform/error.h"

namespace kestrin::test {

// The facts of an error, in the tests' own plain words: the action, the path and the reason of a
// FileError ("Cannot write \"<path>\". <reason>"), the fault and the entry or path of an
// ArchiveError ("DataPastEnd entry 1 (1-b.data)"), the message of any other Error.
std::string Described(const Error& error);

// The error `action` raises, described, or "no error".
inline std::string ErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return Described(error);
    }
    return "no error";
}

// What stands after the path of a FileError whose file ended at `position`.
std::string EndsAt(int64_t position);

}  // namespace kestrin::test
