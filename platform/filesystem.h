#pragma once

#include <optional>
#include <string>

namespace kestrin::platform {

// Paths are Kestrin's texts: UTF-8 with "\" as the separator ("/" is accepted too).

// True for a file, or a link to one; a folder is not a file.
bool FileExists(const std::string& path);

// Creates the folder and its missing parents; an existing folder is no error. Raises Error for
// an empty path and for one the OS refuses as malformed (too long, characters not allowed, no
// such drive); any other refusal is left to the first write into the folder.
void CreateFolders(const std::string& path);

// The folder of the running executable as the OS reports it, ending with its separator; nothing
// when the OS does not tell (Linux without /proc): a guess would be the working folder, where
// anyone may have put a file of the name looked for.
std::optional<std::string> ExecutableFolder();

// Absolute form of the path as the OS sees it.
std::string FullPath(const std::string& path);

// Raises the create error of `path` when ReplaceFile could not put a file there: a folder
// stands at the name, or (Windows) a read-only file.
void CheckReplaceable(const std::string& path);

// Moves a complete file over its final name, replacing what was there.
void ReplaceFile(const std::string& from, const std::string& to);

// Removes a file if it can; used for clean-up, so it never raises.
void RemoveFile(const std::string& path) noexcept;

}  // namespace kestrin::platform
