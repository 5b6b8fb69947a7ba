#include "streams/file_copy.h"

#include <algorithm>
#include <vector>

#include "platform/error.h"
#include "platform/interrupt.h"
#include "streams/pending_file.h"

namespace kestrin {

namespace {

// Each piece is read whole, then written: a failure leaves the destination with the whole pieces
// before it.
void CopyPieces(FileStream& destination, FileStream& source, int64_t count) {
    std::vector<uint8_t> buffer(static_cast<std::size_t>(std::min(count, CopyPieceSize)));
    for (; count > 0; count -= CopyPieceSize) {
        const int64_t piece = std::min(count, CopyPieceSize);
        source.ReadExact(buffer.data(), piece);
        destination.WriteExact(buffer.data(), piece);
    }
}

}  // namespace

void CopyFileRange(FileStream& destination, FileStream& source, int64_t position, int64_t count) {
    source.SetPosition(position);
    if (count < 0) RaiseRangeError();
    // The OS copies what the source holds, in whole pieces when it ends inside the range; the
    // rest goes piece by piece, where it fails as it always does.
    const int64_t available = position < 0 ? 0 : std::max<int64_t>(0, source.Size() - position);
    const int64_t direct = destination.Position() < 0 ? 0
                           : count <= available      ? count
                                                     : available / CopyPieceSize * CopyPieceSize;
    int64_t copied = 0;
    while (copied < direct) {
        const int64_t done =
            destination.file_.CopyRangeFrom(source.file_, source.position_, direct - copied, destination.position_);
        if (done <= 0) break;
        source.position_ += done;
        destination.position_ += done;
        copied += done;
    }
    CopyPieces(destination, source, count - copied);
}

bool WriteRangeAsFile(FileStream& source, int64_t position, int64_t count, const std::string& path,
                   const FileStream* spare) {
    // An empty file is whole as soon as it is there: a new name costs one create.
    if (count == 0) {
        const platform::InterruptsHeld held;
        if (auto file = FileStream::CreateNew(path)) {
            file->Close();
            return true;
        }
    }
    PendingFile file(path);
    CopyFileRange(file.Stream(), source, position, count);
    return file.Commit(spare);
}

}  // namespace kestrin
