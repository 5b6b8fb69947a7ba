#include "anvil/entry_writer.h"

#include <limits>
#include <utility>

#include "platform/console.h"

namespace kestrin::anvil {

namespace {

// Lines of entries that write nothing wait for at most this many entries.
constexpr std::size_t MaxWaitingLines = 256;

}  // namespace

TEntryWriter::TEntryWriter(TStream& file, bool showLog) : FFile(file), FBuffer(file), FShowLog(showLog) {}

void TEntryWriter::Begin(std::string line) {
    FEntryStart = FBuffer.Position();
    if (FShowLog) FWaiting.push_back({FEntryStart, std::move(line)});
}

void TEntryWriter::End() {
    if (FWaiting.size() >= MaxWaitingLines)
        Flush();
    else
        ShowUpTo(FBuffer.WrittenTo());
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
    auto shown = FWaiting.begin();
    for (; shown != FWaiting.end() && shown->Start <= position; ++shown) platform::console::WriteLine(shown->Line);
    FWaiting.erase(FWaiting.begin(), shown);
}

}  // namespace kestrin::anvil
