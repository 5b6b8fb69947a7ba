#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "streams/file_stream.h"

namespace kestrin {

// Copies move through one buffer in pieces of at most this many bytes.
inline constexpr int64_t CopyPieceSize = 61440;

// Copies `count` bytes from `position` of the source file to the destination file's position,
// as fast as the OS copies between files; both positions end behind the bytes copied. It fails
// as a copy piece by piece does: when the source ends inside the range, the destination keeps
// the whole pieces in front of the source's end, then ReadError; a write the destination does not
// take is WriteError; a negative count is a "Range check error" before anything is copied.
void CopyFileRange(FileStream& destination, FileStream& source, int64_t position, int64_t count);

// Puts a new file at `path`, in place of whatever non-folder stands there, holding `count` bytes
// from `position` of the source (none for a count of 0 or below). Before anything standing at the
// name is replaced, `beforeReplacing` may refuse it by raising. When the source ends early the
// file keeps the whole pieces copied, then the error passes on. A write that fails, at the close
// too, removes the file: short, it would pass for a complete copy, and an import would take it
// as the entry's data. An interrupt removes it as well.
void ExtractToFile(FileStream& source, int64_t position, int32_t count, const std::string& path,
                   const std::function<void()>& beforeReplacing);

}  // namespace kestrin
