#include "streams/file_copy.h"

#include "platform/interrupt.h"
#include "streams/pending_file.h"

namespace kestrin {

bool WriteRangeAsFile(FileStream& source, int64_t position, int64_t count, const std::string& path,
                      const FileStream* spare) {
    // An empty file is whole as soon as it is there: a new name costs one create.
    if (count == 0) {
        const platform::InterruptsHeld held;
        if (auto file = FileStream::CreateNew(path)) {
            file->Close();
            return true;
        }
    }
    PendingFile file(path);
    file.Stream().CopyFrom(source, position, count);
    return file.Commit(spare);
}

}  // namespace kestrin
