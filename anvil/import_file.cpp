/*
 * Opens an exported file for import and refuses one larger than the int32_t maximum, raising an
 * ArchiveError with its full path.
 */
#include "anvil/import_file.h"

#include <limits>

#include "anvil/archive_error.h"
#include "platform/filesystem.h"

namespace kestrin::anvil {

std::optional<FileStream> OpenImportFile(const std::string& path) {
    auto file = FileStream::OpenIfFile(path);
    if (file && file->Size() > std::numeric_limits<int32_t>::max())
        throw ArchiveError(ArchiveFault::FileTooLargeForEntry, std::nullopt, platform::FullPath(path));
    return file;
}

}  // namespace kestrin::anvil
