#include "anvil/import_file.h"

#include <limits>

#include "anvil/messages.h"
#include "platform/error.h"

namespace kestrin::anvil {

std::optional<FileStream> OpenImportFile(const std::string& path) {
    auto file = FileStream::OpenIfFile(path);
    if (file && file->Size() > std::numeric_limits<int32_t>::max())
        throw Error(messages::FileTooLargeStart + path + messages::FileTooLargeEnd);
    return file;
}

}  // namespace kestrin::anvil
