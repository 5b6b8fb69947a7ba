#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/error.h"
#include "platform/file.h"

namespace kestrin {

// "Stream write error": a destination did not take all the bytes. Its own type, so that the
// writer of a file can tell a file left short apart from a source that ended early.
class WriteError : public Error {
public:
    WriteError();
};

// A seekable byte stream with a signed 64-bit position. A position past the end, or before the
// start, is allowed: a read there delivers nothing.
class TStream {
public:
    // Copies move through one buffer in pieces of at most this many bytes.
    static constexpr int64_t CopyPieceSize = 61440;

    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream() = default;

    int64_t Position() const { return FPosition; }
    void SetPosition(int64_t position) { FPosition = position; }
    virtual int64_t Size() const = 0;

    // The plain transfers: a short count is no failure; a negative one is the OS's refusal.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;

    // Exact transfers: "Stream read error" / "Stream write error" when the bytes do not all move.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);

    // Copies `count` bytes from the source's position to this one's; a count of 0 or below
    // copies the whole source from its start. Returns the count copied.
    int64_t CopyFrom(TStream& source, int64_t count);

    // Copies what it can of `count` bytes from the source's position to this one's without a
    // buffer between the two streams, and advances both; returns the bytes copied, the rest
    // goes through a buffer. Streams that cannot copy that way copy nothing.
    virtual int64_t CopyWithoutBuffer(TStream& source, int64_t count);

protected:
    TStream(TStream&&) = default;
    TStream& operator=(TStream&&) = default;

    int64_t FPosition = 0;
};

class TFileStream final : public TStream {
public:
    enum class Mode { OpenRead, Create };

    // Raises the open or create error of the platform layer.
    TFileStream(const std::string& fileName, Mode mode);
    // Opens the file for reading when one exists; nothing for a missing name or a folder.
    static std::optional<TFileStream> OpenIfFile(const std::string& fileName);
    TFileStream(TFileStream&&) = default;
    TFileStream& operator=(TFileStream&&) = default;

    int64_t Size() const override { return file_.Size(); }
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;

    // Between two files the OS copies, when the whole range lies inside the source.
    int64_t CopyWithoutBuffer(TStream& source, int64_t count) override;

    // The OS's mapping of `count` bytes from the position, when it can map and read them all:
    // bytes to hand to a write, never to read in the program.
    std::optional<platform::FileView> MapFromPosition(int64_t count) const { return file_.MapRange(FPosition, count); }

private:
    explicit TFileStream(platform::OsFile file) : file_(std::move(file)) {}

    platform::OsFile file_;
};

class TMemoryStream final : public TStream {
public:
    TMemoryStream() = default;

    int64_t Size() const override { return size_; }
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;

    // Makes room for `capacity` bytes at once, so that a stream of known length grows without
    // copying; "Out of memory" when the memory cannot be had.
    void Reserve(int64_t capacity);

    const uint8_t* Memory() const { return memory_.get(); }

    // Reads the pieces straight into the stream's memory, where a WriteBuffer of them would put
    // them. A piece that cannot be read whole leaves the stream's size and position as they were
    // before it, and fails.
    int64_t CopyWithoutBuffer(TStream& source, int64_t count) override;

    // Creates the file and writes the whole content into it, whatever the position.
    void SaveToFile(const std::string& fileName) const;

private:
    struct FreeMemory {
        void operator()(uint8_t* memory) const;
    };

    // Makes room for the bytes up to `end`, growing by half again so that appending costs
    // few moves.
    void Grow(int64_t end);

    std::unique_ptr<uint8_t, FreeMemory> memory_;
    int64_t size_ = 0;
    int64_t capacity_ = 0;
};

// Moves `count` bytes from the source's position to the destination's in pieces of at most
// CopyPieceSize: each piece is read whole, then written. A failure leaves the destination with
// the whole pieces before it.
void CopyPieces(TStream& destination, TStream& source, int64_t count);

// Writes `count` bytes in pieces of at most CopyPieceSize: the kernel copies a piece from
// memory still in the processor's cache far faster than a whole entry of several MiB at once.
void WriteInPieces(TStream& destination, const uint8_t* bytes, int64_t count);

}  // namespace kestrin
