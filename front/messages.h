#pragma once

#include <exception>
#include <string>

namespace kestrin::front {

// The text of an error that ends a run, as it follows "ERROR: ": each kind of error worded here
// and nowhere else, from the facts it carries.
std::string ErrorMessage(const std::exception& error);

}  // namespace kestrin::front
