#pragma once

#include "streams/stream.h"
#include "tests/support/temp_folder.h"

namespace kestrin::test {

// A memory stream holding `bytes`, positioned at its start.
inline TMemoryStream MemoryWith(const Bytes& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    return stream;
}

inline Bytes ContentOf(const TMemoryStream& stream) { return Bytes(stream.Memory(), stream.Memory() + stream.Size()); }

}  // namespace kestrin::test
