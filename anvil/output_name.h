#pragma once

#include <string>

#include "streams/stream.h"

namespace kestrin::anvil {

// Raises Error, naming the file, when `fileName` is the archive open as `archive`: creating a
// file there would remove the archive's name, and with it the source.
void CheckNotTheArchive(const TFileStream& archive, const std::string& fileName);

}  // namespace kestrin::anvil
