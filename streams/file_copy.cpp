#include "streams/file_copy.h"

#include <algorithm>

#include "platform/error.h"

namespace kestrin {

void CopyFileRange(TFileStream& destination, TFileStream& source, int64_t position, int64_t count) {
    source.SetPosition(position);
    if (count < 0) RaiseRangeError();
    // The OS copies what the source holds, in whole pieces when it ends inside the range; the
    // rest goes piece by piece, where it fails as it always does.
    const int64_t available = position < 0 ? 0 : std::max<int64_t>(0, source.Size() - position);
    const int64_t direct = destination.Position() < 0 ? 0
                           : count <= available      ? count
                                                     : available / TStream::CopyPieceSize * TStream::CopyPieceSize;
    int64_t copied = 0;
    while (copied < direct) {
        const int64_t done = destination.file_.CopyRangeFrom(source.file_, source.FPosition, direct - copied,
                                                             destination.FPosition);
        if (done <= 0) break;
        source.FPosition += done;
        destination.FPosition += done;
        copied += done;
    }
    CopyPieces(destination, source, count - copied);
}

}  // namespace kestrin
