#pragma once

#include <functional>
#include <string>

#include "platform/error.h"

namespace kestrin::test {

// The message of the error `action` raises, or "no error".
inline std::string ErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace kestrin::test
