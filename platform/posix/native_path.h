#pragma once

#include <algorithm>
#include <string>

namespace kestrin::platform {

// Kestrin writes "\" between folders; POSIX knows only "/".
inline std::string NativePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace kestrin::platform
