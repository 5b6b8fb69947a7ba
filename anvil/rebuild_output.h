#pragma once

#include <cstdint>

#include "streams/stream.h"

namespace kestrin::anvil {

// Where a rebuild writes its entries. The records, data and padding of small entries are
// gathered in memory and reach the rebuilt archive in large writes: a write for each of them
// would cost more than their bytes. Large entries go from file to file.
class TRebuildOutput {
public:
    // What is gathered is written once it reaches this size; data this large is not gathered.
    static constexpr int64_t GatherSize = 256 * 1024;

    // Starts at the file's position.
    explicit TRebuildOutput(TFileStream& file) : file_(file) {}

    // Where the next byte lands in the rebuilt archive.
    int64_t Position() const { return file_.Position() + gathered_.Size(); }

    void Write(const void* bytes, int64_t count);
    void WriteZeros(int64_t count);
    // Appends `count` bytes from `position` of the file `source`, failing as CopyFromAt does.
    void Copy(TFileStream& source, int64_t position, int64_t count);

    // Writes what is gathered; the file then stands at Position().
    void Flush();

private:
    void FlushWhenFull();

    TFileStream& file_;
    TMemoryStream gathered_;
};

}  // namespace kestrin::anvil
