#pragma once

#include <cstdint>
#include <memory>

#include "streams/file_copy.h"
#include "streams/file_stream.h"

namespace kestrin::anvil {

// Where a rebuild writes its entries. The records, data and padding of small entries are
// gathered in memory and reach the rebuilt archive in large writes: a write for each of them
// would cost more than their bytes. Large entries go from file to file.
//
// Where the OS shares blocks between the rebuilt archive and the source (XFS, btrfs, ReFS),
// large entries that follow one another in the source as they do in the rebuilt archive are
// held and copied as one range: the file system clones it at once, where a clone for each
// entry, with the partial blocks between them written, costs it several times more. Elsewhere
// each is copied at its entry, so that a failure shows right behind that entry's progress.
class RebuildOutput {
public:
    // The most that is gathered; data this large is not gathered.
    static constexpr int64_t GatherSize = 256 * 1024;
    // The most held: the progress reported for the entries held runs at most this far ahead of
    // their bytes.
    static constexpr int64_t RangeSize = int64_t{64} << 20;

    // Starts at the file's position; `archive`, the source archive, outlives the output.
    RebuildOutput(FileStream& file, FileStream& archive);

    // Where the next byte lands in the rebuilt archive.
    int64_t Position() const { return file_.Position() + range_.count + size_; }

    void Write(const void* bytes, int64_t count);
    void WriteZeros(int64_t count);
    // Appends `count` bytes from `position` of the file `source`, failing as FileStream::CopyFrom does;
    // a range of the archive that is held fails when it is copied, with the range it began. Bytes
    // neither gathered nor held go from file to file in slices, and `report` is told after each
    // (CopyInSlices); the others tell nothing.
    void Copy(FileStream& source, int64_t position, int64_t count, const CopyReport& report = {});

    // Writes what is held and gathered; the file then stands at Position().
    void Flush();

private:
    // Bytes of the archive held, not copied yet.
    struct ArchiveRange {
        int64_t position = 0;
        int64_t count = 0;
    };

    // Whether the bytes continue the range without anything written between, and fit in it.
    bool Continues(int64_t position, int64_t count) const;
    // Where `count` more bytes go: behind what is gathered, which is written first when they
    // would not fit.
    uint8_t* Room(int64_t count);

    FileStream& file_;
    FileStream& archive_;
    ArchiveRange range_;
    std::unique_ptr<uint8_t[]> gathered_;
    int64_t size_ = 0;
};

}  // namespace kestrin::anvil
