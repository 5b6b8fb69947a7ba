#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "streams/stream.h"
#include "streams/write_buffer.h"

namespace kestrin::anvil {

// Takes a rebuild's entries into the rebuilt archive. Small entries are gathered into large
// writes, yet the run reads as if each entry reached the file before the next one is announced:
// an entry's "Importing" line waits until the bytes in front of the entry are written, and a
// failure shows the lines up to the entry it belongs to.
class TEntryWriter {
public:
    TEntryWriter(TStream& file, bool showLog);

    // Where the entries' bytes go.
    TStream& Stream() { return FBuffer; }

    // Announces the entry that begins at the current position.
    void Begin(std::string line);
    // The entry is complete: the lines of the entries now written show.
    void End();
    // Everything gathered is written and every line shown.
    void Finish();

    // After a write of the entry begun last failed: the lines up to the entry of the first
    // byte that did not reach the file.
    void WriteFailed();
    // After the entry begun last failed otherwise: what is in front of it is written first, as
    // it was before the entry was announced, so that a write failing there is the one reported.
    void EntryFailed();

private:
    struct TWaitingLine {
        int64_t Start;
        std::string Line;
    };

    void Flush();
    void ShowUpTo(int64_t position);

    TStream& FFile;
    TWriteBuffer FBuffer;
    bool FShowLog;
    int64_t FEntryStart = 0;
    std::vector<TWaitingLine> FWaiting;
};

}  // namespace kestrin::anvil
