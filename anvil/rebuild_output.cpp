#include "anvil/rebuild_output.h"

#include <algorithm>
#include <array>

#include "streams/file_copy.h"
#include "streams/stream_helper.h"

namespace kestrin::anvil {

void TRebuildOutput::Write(const void* bytes, int64_t count) {
    gathered_.WriteBuffer(bytes, count);
    FlushWhenFull();
}

void TRebuildOutput::WriteZeros(int64_t count) {
    static constexpr std::array<uint8_t, 32768> zeros{};
    for (; count > 0; count -= static_cast<int64_t>(zeros.size()))
        Write(zeros.data(), std::min<int64_t>(count, zeros.size()));
}

void TRebuildOutput::Copy(TFileStream& source, int64_t position, int64_t count) {
    if (count < GatherSize) {
        CopyFromAt(gathered_, source, position, count);
        FlushWhenFull();
        return;
    }
    Flush();
    CopyFileRange(file_, source, position, count);
}

void TRebuildOutput::Flush() {
    file_.WriteBuffer(gathered_.Memory(), gathered_.Size());
    gathered_.Clear();
}

void TRebuildOutput::FlushWhenFull() {
    if (gathered_.Size() >= GatherSize) Flush();
}

}  // namespace kestrin::anvil
