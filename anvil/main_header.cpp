#include <cstddef>

#include "anvil/archive.h"
#include "anvil/record_io.h"

namespace kestrin::anvil {

// Only the version must be there to choose the class; that class checks the rest.
MainHeader ReadMainHeader(FileStream& file) {
    const auto header = ReadRecordAt<MainHeader>(file, 0);
    if (file.Position() < static_cast<int64_t>(offsetof(MainHeader, version) + sizeof header.version))
        throw ArchiveError(ArchiveFault::HeadersPastEnd);
    return header;
}

}  // namespace kestrin::anvil
