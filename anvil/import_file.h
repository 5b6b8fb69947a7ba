#pragma once

#include <cstdint>
#include <string>

#include "streams/stream.h"

namespace kestrin::anvil {

// Loads the exported file `FileName` whole into `Stream` and returns its length; -1, with the
// stream left empty, when there is no such file (a folder does not count). A file too large for
// an entry's 32-bit size fields raises Error before anything is loaded.
int64_t LoadImportFile(const std::string& FileName, TMemoryStream& Stream);

}  // namespace kestrin::anvil
