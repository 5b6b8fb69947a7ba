#pragma once

#include <optional>
#include <string>

namespace kestrin::platform {

// Paths are Kestrin's texts: UTF-8 with "\" as the separator ("/" is accepted too).

// True for a file, or a link to one; a folder is not a file.
bool FileExists(const std::string& path);

// Creates the folder and its missing parents; an existing folder is no error. Raises Error for
// an empty path and for one the OS refuses as malformed (too long, characters not allowed, no
// such drive), and the CreateFolder error of the folder for any other refusal, a file standing
// at its name included.
void CreateFolders(const std::string& path);

// The folder of the running executable as the OS reports it, ending with its separator; nothing
// when the OS does not tell (Linux without /proc): a guess would be the working folder, where
// anyone may have put a file of the name looked for.
std::optional<std::string> ExecutableFolder();

// Absolute form of the path as the OS sees it.
std::string FullPath(const std::string& path);

// Raises the create error of `path` when a finished file could not be put there: a folder
// stands at the name, or (Windows) a read-only file.
void CheckReplaceable(const std::string& path);

// Removes a file if it can; used for clean-up, so it never raises.
void RemoveFile(const std::string& path) noexcept;

}  // namespace kestrin::platform
