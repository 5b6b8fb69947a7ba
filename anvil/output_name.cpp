/*
 * Refuses an output path that names the open archive, raising an Error whose message wraps the
 * path's full form.
 */
#include "anvil/output_name.h"

#include "anvil/messages.h"
#include "platform/error.h"
#include "platform/filesystem.h"

namespace kestrin::anvil {

void CheckNotTheArchive(const FileStream& archive, const std::string& path) {
    if (archive.IsNamedBy(path))
        throw Error(messages::OutputIsArchiveStart + platform::FullPath(path) + messages::OutputIsArchiveEnd);
}

}  // namespace kestrin::anvil
