#include "anvil/import_file.h"

#include <limits>

#include "platform/error.h"

namespace kestrin::anvil {

std::optional<TFileStream> OpenImportFile(const std::string& FileName) {
    auto file = TFileStream::OpenIfFile(FileName);
    if (file && file->Size() > std::numeric_limits<int32_t>::max())
        throw Error("The file " + FileName + " is too large for the archive: an entry holds less than 2 GiB.");
    return file;
}

}  // namespace kestrin::anvil
