#include "anvil/entry_writer.h"

#include <limits>
#include <utility>

#include "platform/console.h"

namespace kestrin::anvil {

namespace {

// A write of this much is as fast as a larger one; lines wait for at most this many entries.
constexpr int64_t WriteSize = 128 * 1024;
constexpr std::size_t MaxWaitingLines = 256;

}  // namespace

TEntryWriter::TEntryWriter(TStream& file, bool showLog) : FFile(file), FBuffer(file), FShowLog(showLog) {}

void TEntryWriter::Begin(std::string line) {
    FEntryStart = FBuffer.Position();
    if (FShowLog) FWaiting.push_back({FEntryStart, std::move(line)});
}

void TEntryWriter::End() {
    if (FBuffer.Gathered() >= WriteSize || FWaiting.size() >= MaxWaitingLines) Flush();
}

void TEntryWriter::Finish() { Flush(); }

void TEntryWriter::WriteFailed() {
    // The file ends where the failed write stopped.
    ShowUpTo(FFile.Position());
}

void TEntryWriter::EntryFailed() {
    FBuffer.DiscardFrom(FEntryStart);
    Flush();
}

void TEntryWriter::Flush() {
    try {
        FBuffer.Flush();
    } catch (const WriteError&) {
        WriteFailed();
        throw;
    }
    ShowUpTo(std::numeric_limits<int64_t>::max());
}

// An entry's line shows when its first byte lies at or before the position: the entries wholly
// before it and the one the position falls in.
void TEntryWriter::ShowUpTo(int64_t position) {
    for (const auto& waiting : FWaiting) {
        if (waiting.Start > position) break;
        platform::console::WriteLine(waiting.Line);
    }
    FWaiting.clear();
}

}  // namespace kestrin::anvil
