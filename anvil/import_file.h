#pragma once

#include <cstdint>
#include <string>

#include "streams/stream.h"

namespace kestrin::anvil {

// Loads the exported file `FileName` whole into `Stream` at its position and returns the file's
// length; -1, with nothing written, when there is no such file (only a regular file counts). A
// file too large for an entry's 32-bit size fields raises Error before anything is loaded.
int64_t LoadImportFile(const std::string& FileName, TStream& Stream);

}  // namespace kestrin::anvil
