#include "anvil/import_file.h"

#include <limits>

#include "platform/error.h"
#include "streams/file_copy.h"

namespace kestrin::anvil {

int64_t LoadImportFile(const std::string& FileName, TFileStream& Output) {
    auto opened = TFileStream::OpenIfFile(FileName);
    if (!opened) return -1;
    TFileStream& file = *opened;
    const int64_t size = file.Size();
    if (size > std::numeric_limits<int32_t>::max())
        throw Error("The file " + FileName + " is too large for the archive: an entry holds less than 2 GiB.");
    CopyFileRange(Output, file, 0, size);
    return size;
}

}  // namespace kestrin::anvil
