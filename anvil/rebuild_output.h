#pragma once

#include <cstdint>
#include <memory>

#include "streams/file_stream.h"

namespace kestrin::anvil {

// Where a rebuild writes its entries. The records, data and padding of small entries are
// gathered in memory and reach the rebuilt archive in large writes: a write for each of them
// would cost more than their bytes. Large entries go from file to file.
class RebuildOutput {
public:
    // The most that is gathered; data this large is not gathered.
    static constexpr int64_t GatherSize = 256 * 1024;

    // Starts at the file's position.
    explicit RebuildOutput(FileStream& file);

    // Where the next byte lands in the rebuilt archive.
    int64_t Position() const { return file_.Position() + size_; }

    void Write(const void* bytes, int64_t count);
    void WriteZeros(int64_t count);
    // Appends `count` bytes from `position` of the file `source`, failing as CopyFileRange does.
    void Copy(FileStream& source, int64_t position, int64_t count);

    // Writes what is gathered; the file then stands at Position().
    void Flush();

private:
    // Where `count` more bytes go: behind what is gathered, which is written first when they
    // would not fit.
    uint8_t* Room(int64_t count);

    FileStream& file_;
    std::unique_ptr<uint8_t[]> gathered_;
    int64_t size_ = 0;
};

}  // namespace kestrin::anvil
