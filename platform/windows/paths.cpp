#include "platform/paths.h"

#include <algorithm>

namespace kestrin::platform {

namespace {

constexpr char Separator = '\\';

// The text after the last of `separators`, the whole path without one.
std::string::size_type NameStart(const std::string& path, const char* separators) {
    const auto separator = path.find_last_of(separators);
    return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

// A name is shown as Windows programs show it: "/" is read as a separator only where a path is
// opened, and a drive's ":" ends a component as "\" does ("X:folder" names "folder").
std::string FileName(const std::string& path) { return path.substr(NameStart(path, "\\:")); }

std::string FolderPart(const std::string& path) { return path.substr(0, NameStart(path, "\\/:")); }

// Only "\" counts here: a path given with "/" is brought into its native form first.
std::string WithTrailingSeparator(const std::string& path) {
    if (!path.empty() && path.back() == Separator) return path;
    return path + Separator;
}

std::string NativeForm(std::string path) {
    std::replace(path.begin(), path.end(), '/', Separator);
    return path;
}

}  // namespace kestrin::platform
