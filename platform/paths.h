#pragma once

#include <string>

namespace kestrin::platform {

// The text after the last "\" or ":"; "/" is no separator here.
std::string ExtractFileName(const std::string& path);

// The folder part of a path, up to and including its last "\", "/" or ":".
std::string ExtractFilePath(const std::string& path);

std::string IncludeTrailingBackslash(const std::string& path);

std::string SlashesToBackslashes(std::string path);

}  // namespace kestrin::platform
