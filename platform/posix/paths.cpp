/*
 * Splits and joins POSIX paths on '/' alone; FileName is whatever follows the folder part.
 */
#include "platform/paths.h"

namespace kestrin::platform {

namespace {
constexpr char Separator = '/';
}  // namespace

std::string FileName(const std::string& path) { return path.substr(FolderPart(path).size()); }

std::string FolderPart(const std::string& path) {
    const auto separator = path.rfind(Separator);
    // "a/b/c" gives "a/b/", separator kept, so FileName yields "c"; "c" gives an empty folder
    // part.
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string WithTrailingSeparator(const std::string& path) {
    if (!path.empty() && path.back() == Separator) return path;
    return path + Separator;
}

std::string NativeForm(std::string path) { return path; }

}  // namespace kestrin::platform
