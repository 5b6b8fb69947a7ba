#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "streams/file_stream.h"

namespace kestrin {

// A long copy goes in slices of at most this many bytes and tells how far it is between them:
// large enough that the slices cost nothing, small enough that a disk of 50 MB/s still ends three
// a second.
inline constexpr int64_t CopySliceSize = int64_t{16} << 20;

// Told, after each slice of a copy, how many of its bytes are copied.
using CopyReport = std::function<void(int64_t done)>;

// Copies `count` bytes from `position` of `source` to the destination's position, slice by slice,
// each as FileStream::CopyFrom copies it and fails, and tells `report`, when there is one, after
// each slice. Slices end where the destination's position is a multiple of CopySliceSize.
void CopyInSlices(FileStream& destination, FileStream& source, int64_t position, int64_t count,
                  const CopyReport& report);

// Puts a new file at `path` holding `count` bytes from `position` of the source, whole or not at
// all, in place of whatever non-folder stood there (see PendingFile), and tells `report` how far
// it is as CopyInSlices does. False, and nothing written, when `path` names the file `spare`.
bool WriteRangeAsFile(FileStream& source, int64_t position, int64_t count, const std::string& path,
                      const FileStream* spare, const CopyReport& report = {});

}  // namespace kestrin
