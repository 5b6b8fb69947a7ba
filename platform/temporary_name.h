#pragma once

#include <string>

namespace kestrin::platform {

// A name for a temporary file beside `target`, random enough that another run's temporary, or
// a name someone placed in advance, is met only by chance; a creation that meets one tries again.
std::string TemporaryNameBeside(const std::string& target);

}  // namespace kestrin::platform
