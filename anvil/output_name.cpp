#include "anvil/output_name.h"

#include "anvil/messages.h"
#include "platform/error.h"
#include "platform/filesystem.h"

namespace kestrin::anvil {

void CheckNotTheArchive(const TFileStream& archive, const std::string& fileName) {
    if (archive.IsNamedBy(fileName))
        throw Error(messages::OutputIsArchiveStart + platform::FullPath(fileName) + messages::OutputIsArchiveEnd);
}

}  // namespace kestrin::anvil
