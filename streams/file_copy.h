#pragma once

#include <cstdint>
#include <string>

#include "streams/file_stream.h"

namespace kestrin {

// Copies move through one buffer in pieces of at most this many bytes.
inline constexpr int64_t CopyPieceSize = 61440;

// Copies `count` bytes from `position` of the source file to the destination file's position,
// as fast as the OS copies between files; both positions end behind the bytes copied. It fails
// as a copy piece by piece does: when the source ends inside the range, the destination keeps
// the whole pieces in front of the source's end, then the source's Read FileError; a write the
// destination does not take is its Write FileError; a negative count is a "Range check error"
// before anything is copied.
void CopyFileRange(FileStream& destination, FileStream& source, int64_t position, int64_t count);

// Puts a new file at `path` holding `count` bytes from `position` of the source, whole or not at
// all, in place of whatever non-folder stood there (see PendingFile). False, and nothing
// written, when `path` names the file `spare`.
bool WriteRangeAsFile(FileStream& source, int64_t position, int64_t count, const std::string& path,
                   const FileStream* spare);

}  // namespace kestrin
