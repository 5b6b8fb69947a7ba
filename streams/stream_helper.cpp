/*
 * These helpers work on TStream and TFileStream. SaveBytesToFile creates its file while interrupts
 * are held, copies with CopyFileRange and then closes the file. A write failure removes the file,
 * while a read failure keeps it and is raised after the close. The integer helpers use
 * little-endian byte order.
 */
#include "streams/stream_helper.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>

#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/interrupt.h"
#include "streams/file_copy.h"

namespace kestrin {

int64_t CopyFromAt(TStream& destination, TStream& source, int64_t position, int64_t count) {
    source.SetPosition(position);
    // The source position is already set before this check, so even a refused count moves it.
    if (count < 0) RaiseRangeError();
    CopyPieces(destination, source, count);
    return count;
}

void ExtractToStream(TStream& source, TStream& destination, int64_t position, int32_t count) {
    source.SetPosition(position);
    // This return is needed, because CopyFrom would copy the whole source for a count of 0 or
    // below.
    if (count <= 0) return;
    destination.CopyFrom(source, count);
}

void ExtractToFile(TFileStream& source, const std::string& fileName, int64_t position, int32_t count) {
    source.SetPosition(position);
    SaveBytesToFile(source, fileName, count);
}

void SaveBytesToFile(TFileStream& source, const std::string& fileName, int32_t count) {
    std::optional<TFileStream> file;
    std::optional<platform::RemovedOnInterrupt> unfinished;
    {
        // No interrupt finds the new file before it is registered for removal.
        const platform::InterruptsHeld held;
        file.emplace(fileName, TFileStream::Mode::Create);
        unfinished.emplace(fileName);
    }
    try {
        std::exception_ptr readFailure;
        try {
            // A negative count is clamped to 0.
            CopyFileRange(*file, source, source.Position(), std::max<int32_t>(count, 0));
        } catch (const WriteError&) {
            throw;
        } catch (...) {
            // A read failure is held here so the file is still closed and kept with the whole
            // pieces copied.
            readFailure = std::current_exception();
        }
        // A WriteError raised by the close is caught below, which removes the file.
        file->Close();
        unfinished.reset();
        // The read failure passes on only after the file is closed and its removal registration
        // has ended.
        if (readFailure) std::rethrow_exception(readFailure);
    } catch (const WriteError&) {
        platform::RemoveFile(fileName);
        throw;
    }
}

int32_t ReadInt32(TStream& stream, int32_t& value) {
    std::array<uint8_t, 4> bytes{};
    stream.ReadBuffer(bytes.data(), bytes.size());
    // The bytes 01 02 00 00 give 0x0201, which is 513.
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
    // Byte i holds bits 8i to 8i+7, so 258 is written as 02 01 followed by six zeros.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    stream.WriteBuffer(bytes.data(), bytes.size());
    return stream.Position();
}

}  // namespace kestrin
