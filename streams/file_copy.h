#pragma once

#include <cstdint>
#include <string>

#include "streams/file_stream.h"

namespace kestrin {

// Puts a new file at `path` holding `count` bytes from `position` of the source, whole or not at
// all, in place of whatever non-folder stood there (see PendingFile). False, and nothing
// written, when `path` names the file `spare`.
bool WriteRangeAsFile(FileStream& source, int64_t position, int64_t count, const std::string& path,
                      const FileStream* spare);

}  // namespace kestrin
