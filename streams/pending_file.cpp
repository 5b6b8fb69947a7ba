/*
 * A PendingFile gets its open file and its pending name together from PendingName::Create, and
 * commits through that name.
 */
#include "streams/pending_file.h"

#include <utility>

namespace kestrin {

PendingFile::PendingFile(std::string target, const FileStream* permissionsOf)
    : PendingFile(platform::PendingName::Create(std::move(target), permissionsOf ? &permissionsOf->file_ : nullptr)) {}

// Relies on name_ being declared before stream_, because the stream's initializer reads
// name_.Target().
PendingFile::PendingFile(std::pair<platform::OsFile, platform::PendingName> created)
    : name_(std::move(created.second)), stream_(std::move(created.first), name_.Target()) {}

bool PendingFile::Commit(const FileStream* spare) {
    return name_.PutInPlace(stream_.file_, spare ? &spare->file_ : nullptr);
}

}  // namespace kestrin
