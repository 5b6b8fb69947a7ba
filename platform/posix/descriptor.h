#pragma once

#include <string>
#include <string_view>

// Whole transfers over a file descriptor, retried when a signal cuts a call short.
namespace kestrin::platform::posix {

// Writes all the bytes; stops early when the other end takes no more. The count written.
std::size_t WriteAll(int descriptor, std::string_view bytes);

// Reads until the other end closes, or the OS reports a failure.
std::string ReadAll(int descriptor);

}  // namespace kestrin::platform::posix
