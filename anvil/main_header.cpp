#include <cstddef>

#include "anvil/archive.h"
#include "anvil/record_io.h"

namespace kestrin::anvil {

// Bytes past the end read as zeros, as in every record; only the version must be there.
MainHeader ReadMainHeader(FileStream& file) {
    const auto header = ReadRecordAt<MainHeader>(file, 0);
    if (file.Position() < static_cast<int64_t>(offsetof(MainHeader, version) + sizeof header.version)) throw ReadError();
    return header;
}

}  // namespace kestrin::anvil
