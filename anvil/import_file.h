#pragma once

#include <optional>
#include <string>

#include "streams/stream.h"

namespace kestrin::anvil {

// The exported file `FileName`, open for reading; nothing when there is no such file (only a
// regular file counts). A file too large for an entry's 32-bit size fields raises Error.
std::optional<TFileStream> OpenImportFile(const std::string& FileName);

}  // namespace kestrin::anvil
