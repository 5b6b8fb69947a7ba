#include "streams/stream_helper.h"

#include <algorithm>
#include <array>
#include <exception>
#include <vector>

#include "platform/error.h"
#include "platform/filesystem.h"
#include "streams/write_buffer.h"

namespace kestrin {

void ReserveFor(TStream& destination, const TStream& source, int64_t count) {
    auto* memory = dynamic_cast<TMemoryStream*>(&destination);
    if (memory == nullptr) return;
    const int64_t available = std::max<int64_t>(0, source.Size() - std::max<int64_t>(0, source.Position()));
    memory->Reserve(memory->Position() + std::min(count, available));
}

int64_t CopyFromAt(TStream& destination, TStream& source, int64_t position, int64_t count) {
    source.SetPosition(position);
    if (count < 0) RaiseRangeError();
    ReserveFor(destination, source, count);
    CopyPieces(destination, source, count);
    return count;
}

void ExtractToStream(TStream& source, TStream& destination, int64_t position, int32_t count) {
    source.SetPosition(position);
    if (count <= 0) return;
    ReserveFor(destination, source, count);
    destination.CopyFrom(source, count);
}

void ExtractToFile(TStream& source, const std::string& fileName, int64_t position, int32_t count) {
    source.SetPosition(position);
    try {
        SaveBytesToFile(source, fileName, count);
    } catch (const WriteError&) {
        platform::RemoveFile(fileName);
        throw;
    }
}

void SaveBytesToFile(TStream& source, const std::string& fileName, int32_t count) {
    // Piece by piece through a small gathering the file ends the same, also when the source
    // ends early, but the bytes pass through the processor's cache instead of a cold block of
    // memory as large as the range, and the large writes leave the file's pages in the OS's
    // cache as whole as a plain copy does, so that a rebuild reads them back as fast. Only for a
    // new file: creating an existing one empties it, and it might be the source itself.
    if (count > TStream::CopyPieceSize && !platform::FileExists(fileName)) {
        TFileStream file(fileName, TFileStream::Mode::Create);
        TWriteBuffer gathered(file);
        try {
            CopyPieces(gathered, source, count);
        } catch (const WriteError&) {
            throw;
        } catch (...) {
            // The whole pieces read before the failure belong in the file.
            gathered.Flush();
            throw;
        }
        gathered.Flush();
        return;
    }
    TMemoryStream memory;
    std::exception_ptr failure;
    if (count > 0) {
        try {
            ReserveFor(memory, source, count);
            memory.CopyFrom(source, count);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    memory.SaveToFile(fileName);
    if (failure) std::rethrow_exception(failure);
}

int32_t ReadInt32(TStream& stream, int32_t& value) {
    std::array<uint8_t, 4> bytes{};
    stream.ReadBuffer(bytes.data(), bytes.size());
    value = static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                                 uint32_t{bytes[3]} << 24);
    return value;
}

int64_t WriteByte(TStream& stream, uint8_t value) {
    stream.WriteBuffer(&value, 1);
    return stream.Position();
}

int64_t WriteInt64(TStream& stream, int64_t value) {
    std::array<uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    stream.WriteBuffer(bytes.data(), bytes.size());
    return stream.Position();
}

}  // namespace kestrin
