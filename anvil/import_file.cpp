#include "anvil/import_file.h"

#include <limits>

#include "platform/error.h"
#include "streams/stream_helper.h"

namespace kestrin::anvil {

int64_t LoadImportFile(const std::string& FileName, TStream& Stream) {
    auto opened = TFileStream::OpenIfFile(FileName);
    if (!opened) return -1;
    TFileStream& file = *opened;
    const int64_t size = file.Size();
    if (size > std::numeric_limits<int32_t>::max())
        throw Error("The file " + FileName + " is too large for the archive: an entry holds less than 2 GiB.");
    if (size > 0) {
        ReserveFor(Stream, file, size);
        Stream.CopyFrom(file, size);
    }
    return size;
}

}  // namespace kestrin::anvil
