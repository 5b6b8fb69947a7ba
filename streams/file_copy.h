#pragma once

#include <cstdint>

#include "streams/stream.h"

namespace kestrin {

// Copies `count` bytes from `position` of the source file to the destination file's position,
// as fast as the OS copies between files; both positions end behind the bytes copied. It fails
// as a copy piece by piece does: when the source ends inside the range, the destination keeps
// the whole pieces in front of the source's end, then "Stream read error"; a write the
// destination does not take is "Stream write error"; a negative count is a "Range check error"
// before anything is copied.
void CopyFileRange(TFileStream& destination, TFileStream& source, int64_t position, int64_t count);

}  // namespace kestrin
