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

protected:
    TStream(TStream&&) = default;
    TStream& operator=(TStream&&) = default;

    int64_t FPosition = 0;
};

class TFileStream final : public TStream {
public:
    // OpenRead opens a file for reading; Create puts a new, empty file at the name in place of
    // whatever non-folder stands there. Both raise the open or create error of the platform layer.
    enum class Mode { OpenRead, Create };

    TFileStream(const std::string& fileName, Mode mode);
    // A new file of a name no other file has, in the folder of `target`; its name goes to `path`.
    // With `permissionsOf`, it has the permission bits of that file.
    static TFileStream CreateBeside(const std::string& target, std::string& path,
                                    const TFileStream* permissionsOf = nullptr);
    // Opens the file for reading when one exists; nothing for a missing name or a folder.
    static std::optional<TFileStream> OpenIfFile(const std::string& fileName);
    TFileStream(TFileStream&&) = default;
    TFileStream& operator=(TFileStream&&) = default;

    int64_t Size() const override { return file_.Size(); }
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;

    // Whether the name, a final link not followed, is this very file.
    bool IsNamedBy(const std::string& fileName) const { return file_.IsNamedBy(fileName); }

    // Closes the file: "Stream write error" when the OS reports that written bytes were lost.
    void Close();

private:
    friend void CopyFileRange(TFileStream& destination, TFileStream& source, int64_t position, int64_t count);

    explicit TFileStream(platform::OsFile file) : file_(std::move(file)) {}

    platform::OsFile file_;
};

class TMemoryStream final : public TStream {
public:
    TMemoryStream() = default;

    int64_t Size() const override { return size_; }
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;

    const uint8_t* Memory() const { return memory_.get(); }

private:
    struct FreeMemory {
        void operator()(uint8_t* memory) const;
    };

    // Makes room for the bytes up to `end`, growing by half again so that appending costs
    // few moves.
    void Grow(int64_t end);
    // "Out of memory" when the memory cannot be had.
    void Reserve(int64_t capacity);

    std::unique_ptr<uint8_t, FreeMemory> memory_;
    int64_t size_ = 0;
    int64_t capacity_ = 0;
};

// Moves `count` bytes from the source's position to the destination's in pieces of at most
// CopyPieceSize: each piece is read whole, then written. A failure leaves the destination with
// the whole pieces before it.
void CopyPieces(TStream& destination, TStream& source, int64_t count);

}  // namespace kestrin
