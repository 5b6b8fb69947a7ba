#pragma once

#include <cstdint>
#include <string>

#include "streams/stream.h"

// Positioned copies, file extraction and the small integer transfers shared by the loader,
// the export and the rebuild. The first argument is the stream the operation works on.
namespace kestrin {

// Copies `count` bytes from `position` of `source` to the current position of `destination`.
// A count of 0 copies nothing; a negative one is a "Range check error" before anything is read.
int64_t CopyFromAt(TStream& destination, TStream& source, int64_t position, int64_t count);

// Appends `count` bytes from `position` of `source` to `destination`; nothing for a count of 0
// or below.
void ExtractToStream(TStream& source, TStream& destination, int64_t position, int32_t count);

// Writes `count` bytes from `position` of the file `source` as the file `fileName`.
void ExtractToFile(TFileStream& source, const std::string& fileName, int64_t position, int32_t count);

// Puts a new file at `fileName`, in place of whatever non-folder stands there, and copies
// `count` bytes from the source's current position into it (none for a count of 0 or below).
// When the source ends early the file keeps the whole pieces copied, then the error passes on.
// A write that fails, at the close too, removes the file: short, it would pass for a complete
// copy, and an import would take it as the entry's data. An interrupt removes it as well.
void SaveBytesToFile(TFileStream& source, const std::string& fileName, int32_t count);

int32_t ReadInt32(TStream& stream, int32_t& value);

// Both return the position after the write.
int64_t WriteByte(TStream& stream, uint8_t value);
int64_t WriteInt64(TStream& stream, int64_t value);

}  // namespace kestrin
