#include "anvil/archive_support.h"

#include "anvil/records.h"
#include "platform/error.h"

namespace kestrin::anvil {

namespace {

// The in-memory tables of the largest real archives take a few MiB; 2^31 entries of a crafted
// count would take close to a TiB. Four GiB sits far above any real archive and below what the
// machines it runs on can give, so a crafted count fails with a clear error instead of the
// allocator's overcommit letting the OS kill the process later.
constexpr int64_t TableMemoryBudget = int64_t{4} << 30;

}  // namespace

bool RangeWithin(int64_t offset, int64_t length, int64_t limit) {
    return offset >= 0 && length >= 0 && offset <= limit && length <= limit - offset;
}

int64_t ShiftedOffset(int64_t offset, int64_t shift) {
    return static_cast<int64_t>(static_cast<uint64_t>(offset) + static_cast<uint64_t>(shift));
}

int64_t OffsetDistance(int64_t to, int64_t from) {
    return static_cast<int64_t>(static_cast<uint64_t>(to) - static_cast<uint64_t>(from));
}

void CheckTableMemory(int64_t count, int64_t bytesPerEntry) {
    if (count > TableMemoryBudget / bytesPerEntry) RaiseOutOfMemory();
}

int64_t GhostTailSize(int64_t recordOffset, int64_t sourceSize) {
    constexpr int64_t recordSize = sizeof(TForgeFileData);
    if (!RangeWithin(recordOffset, recordSize, sourceSize)) return 0;
    return sourceSize - recordOffset - recordSize;
}

}  // namespace kestrin::anvil
