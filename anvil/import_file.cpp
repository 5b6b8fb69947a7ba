#include "anvil/import_file.h"

#include <limits>

#include "platform/error.h"
#include "platform/filesystem.h"

namespace kestrin::anvil {

int64_t LoadImportFile(const std::string& FileName, TMemoryStream& Stream) {
    if (!platform::FileExists(FileName)) return -1;
    TFileStream file(FileName, TFileStream::Mode::OpenRead);
    const int64_t size = file.Size();
    if (size > std::numeric_limits<int32_t>::max())
        throw Error("The file " + FileName + " is too large for the archive: an entry holds less than 2 GiB.");
    if (size > 0) {
        Stream.Reserve(size);
        Stream.CopyFrom(file, size);
    }
    return Stream.Size();
}

}  // namespace kestrin::anvil
