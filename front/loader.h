#pragma once

#include <string>

#include "anvil/archive.h"

namespace kestrin::front {

// Opens the archive at `path`. Raises the error the run ends with: no file there, a file that
// cannot be read or holds no version, a version not read, or an archive that is not whole.
anvil::Archive OpenArchive(const std::string& path);

// The folder in the OS's own form, created with its parents, with a separator at its end. Raises
// the folder's error when it cannot be created.
std::string PrepareFolder(const std::string& folder);

}  // namespace kestrin::front
