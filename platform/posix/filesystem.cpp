/*
 * POSIX file-system services: checking for a regular file, creating a chain of folders, finding
 * the executable's folder through /proc, making a path absolute and removing a file. Failures
 * become Error or file errors that carry the library's or the OS's message, except in FullPath and
 * RemoveFile, which fall back to the given path or ignore the failure.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/paths.h"

namespace kestrin::platform {

bool FileExists(const std::string& path) {
    struct stat status {};
    // Only a regular file holds bytes to read: a named pipe or a device would block or never end.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void CreateFolders(const std::string& path) {
    if (path.empty()) throw Error("The folder path is empty.");
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error == std::errc::filename_too_long)
        throw Error("The folder path \"" + path + "\" is too long. " + error.message());
    // A file_exists report means something other than a folder stands in the way, so the user is
    // shown the not_a_directory message instead.
    if (error == std::errc::file_exists) error = std::make_error_code(std::errc::not_a_directory);
    if (error) RaiseFileError(FileAction::CreateFolder, path, error.message());
}

std::optional<std::string> ExecutableFolder() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !path.is_absolute()) return std::nullopt;
    return FolderPart(path.string());
}

std::string FullPath(const std::string& path) {
    std::error_code error;
    auto full = std::filesystem::absolute(path, error);
    return error ? path : full.string();
}

void CheckReplaceable(const std::string& path) {
    struct stat status {};
    // lstat does not follow a link, so a link to a folder is not refused here; only a real folder
    // at the name is.
    if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        RaiseFileError(FileAction::Create, path, std::strerror(EISDIR));
}

void RemoveFile(const std::string& path) noexcept { ::unlink(path.c_str()); }

}  // namespace kestrin::platform
