#pragma once

#include <optional>
#include <string>

#include "streams/file_stream.h"

namespace kestrin::anvil {

// The exported file at `path`, open for reading; nothing when no regular file stands there. A
// file too large for an entry's 32-bit size fields raises ArchiveError.
std::optional<FileStream> OpenImportFile(const std::string& path);

}  // namespace kestrin::anvil
