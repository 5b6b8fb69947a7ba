#pragma once

#include <string>

#include "streams/file_stream.h"

namespace kestrin::anvil {

// Raises Error, naming the file, when `path` is the archive open as `archive`: creating a file
// there would remove the archive's name, and with it the source.
void CheckNotTheArchive(const FileStream& archive, const std::string& path);

}  // namespace kestrin::anvil
