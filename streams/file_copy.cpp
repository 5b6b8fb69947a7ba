#include "streams/file_copy.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/interrupt.h"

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

void ExtractToFile(FileStream& source, int64_t position, int32_t count, const std::string& path,
                   const std::function<void()>& beforeReplacing) {
    std::optional<FileStream> file;
    std::optional<platform::RemovedOnInterrupt> unfinished;
    {
        // No interrupt finds the new file before it is registered for removal.
        const platform::InterruptsHeld held;
        // Most names are new: only one that is taken costs looking at what stands there.
        file = FileStream::CreateNew(path);
        if (!file) {
            beforeReplacing();
            file.emplace(path, FileStream::Mode::Create);
        }
        unfinished.emplace(path);
    }
    try {
        std::exception_ptr readFailure;
        try {
            CopyFileRange(*file, source, position, std::max<int32_t>(count, 0));
        } catch (const WriteError&) {
            throw;
        } catch (...) {
            readFailure = std::current_exception();
        }
        file->Close();
        unfinished.reset();
        if (readFailure) std::rethrow_exception(readFailure);
    } catch (const WriteError&) {
        platform::RemoveFile(path);
        throw;
    }
}

}  // namespace kestrin
