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

// Writes `count` bytes from `position` of `source` as the file `fileName`. A write that fails
// part way removes the file: short, it would pass for a complete copy, and an import would take
// it as the entry's data.
void ExtractToFile(TStream& source, const std::string& fileName, int64_t position, int32_t count);

// Reads `count` bytes from the current position, then creates the file and writes them. When
// the source ends early the file still receives the whole pieces read, then the error passes on.
void SaveBytesToFile(TStream& source, const std::string& fileName, int32_t count);

// A memory stream about to receive `count` bytes from `source` reserves them once, but never
// more than the source can still deliver: a crafted count must not size an allocation. Other
// destinations need nothing.
void ReserveFor(TStream& destination, const TStream& source, int64_t count);

int32_t ReadInt32(TStream& stream, int32_t& value);

// Both return the position after the write.
int64_t WriteByte(TStream& stream, uint8_t value);
int64_t WriteInt64(TStream& stream, int64_t value);

}  // namespace kestrin
