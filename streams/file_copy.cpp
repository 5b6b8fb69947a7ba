#include "streams/file_copy.h"

#include <algorithm>

#include "platform/interrupt.h"
#include "streams/pending_file.h"

namespace kestrin {

namespace {

// The bytes from `position` of the destination to the end of its slice. Slices end on multiples
// of their size in the destination: where the file system shares blocks, a slice boundary then
// never splits a block that could have been shared.
int64_t SliceLeft(int64_t position) { return CopySliceSize - position % CopySliceSize; }

}  // namespace

void CopyInSlices(FileStream& destination, FileStream& source, int64_t position, int64_t count,
                  const CopyReport& report) {
    int64_t done = 0;
    do {
        const int64_t slice = std::min(count - done, SliceLeft(destination.Position()));
        destination.CopyFrom(source, position + done, slice);
        done += slice;
        if (report) report(done);
    } while (done < count);
}

bool WriteRangeAsFile(FileStream& source, int64_t position, int64_t count, const std::string& path,
                      const FileStream* spare, const CopyReport& report) {
    // An empty file is whole as soon as it is there: a new name costs one create.
    if (count == 0) {
        const platform::InterruptsHeld held;
        if (auto file = FileStream::CreateNew(path)) {
            file->Close();
            return true;
        }
    }
    PendingFile file(path);
    CopyInSlices(file.Stream(), source, position, count, report);
    return file.Commit(spare);
}

}  // namespace kestrin
