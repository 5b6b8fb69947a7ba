#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/posix/native_path.h"

namespace kestrin::platform {

bool FileExists(const std::string& path) {
    struct stat status {};
    // Only a regular file holds bytes to read: a named pipe or a device would block or never end.
    return ::stat(NativePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void CreateFolders(const std::string& path) {
    if (path.empty()) throw Error("The folder path is empty.");
    std::error_code error;
    std::filesystem::create_directories(NativePath(path), error);
    if (error == std::errc::filename_too_long)
        throw Error("The folder path \"" + path + "\" is too long. " + error.message());
}

std::optional<std::string> ExecutableFolder() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !path.is_absolute()) return std::nullopt;
    return path.parent_path().string() + "/";
}

std::string FullPath(const std::string& path) {
    std::error_code error;
    auto full = std::filesystem::absolute(NativePath(path), error);
    return error ? NativePath(path) : full.string();
}

void CheckReplaceable(const std::string& path) {
    struct stat status {};
    if (::lstat(NativePath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        throw Error("Cannot create file \"" + FullPath(path) + "\". " + std::strerror(EISDIR));
}

void ReplaceFile(const std::string& from, const std::string& to) {
    if (std::rename(NativePath(from).c_str(), NativePath(to).c_str()) != 0)
        throw Error("Cannot create file \"" + FullPath(to) + "\". " + std::strerror(errno));
}

void RemoveFile(const std::string& path) noexcept { ::unlink(NativePath(path).c_str()); }

}  // namespace kestrin::platform
