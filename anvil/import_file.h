#pragma once

#include <cstdint>
#include <string>

#include "streams/stream.h"

namespace kestrin::anvil {

// Copies the exported file `FileName` whole into `Output` at its position and returns the
// file's length; -1, with nothing written, when there is no such file (only a regular file
// counts). A file too large for an entry's 32-bit size fields raises Error before anything is
// copied.
int64_t LoadImportFile(const std::string& FileName, TFileStream& Output);

}  // namespace kestrin::anvil
