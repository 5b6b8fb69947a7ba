/*
 * Takes paths apart at backslashes and colons and builds them back with backslashes; each function
 * works on a copy of its text and never touches the file system.
 */
#include "platform/paths.h"

#include <algorithm>

namespace kestrin::platform {

std::string ExtractFileName(const std::string& path) {
    const auto separator = path.find_last_of("\\:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string ExtractFilePath(const std::string& path) {
    const auto separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string IncludeTrailingBackslash(const std::string& path) {
    // An empty path becomes a lone backslash.
    if (!path.empty() && path.back() == '\\') return path;
    return path + '\\';
}

std::string SlashesToBackslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace kestrin::platform
