#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/error.h"
#include "platform/file.h"

namespace kestrin {

// Copies move through one buffer in pieces of at most this many bytes.
inline constexpr int64_t CopyPieceSize = 61440;

// An open file with a signed 64-bit position. A position past the end, or before the start, is
// allowed: a read there delivers nothing.
class FileStream {
public:
    // OpenRead opens a file for reading; Create puts a new, empty file at the name in place of
    // whatever non-folder stands there. Both raise the Open or Create FileError.
    enum class Mode { OpenRead, Create };

    FileStream(const std::string& path, Mode mode);
    // A new, empty file at the name when nothing stands there; nothing when anything does.
    static std::optional<FileStream> CreateNew(const std::string& path);
    // Opens the file for reading when a regular file stands at the name; nothing for a missing
    // name or anything else there, a link included.
    static std::optional<FileStream> OpenIfFile(const std::string& path);

    FileStream(FileStream&&) = default;
    FileStream& operator=(FileStream&&) = default;

    int64_t Position() const { return position_; }
    void SetPosition(int64_t position) { position_ = position; }
    int64_t Size() const { return file_.Size(); }
    // The path the errors of this file name.
    const std::string& Path() const { return path_; }

    // The plain transfers: a short count is no failure; a negative one is the OS's refusal.
    int64_t Read(void* buffer, int64_t count);
    int64_t Write(const void* buffer, int64_t count);
    // Exact transfers: a Read FileError when the file ends first (where it ends) or the OS fails,
    // a Write FileError with the OS's reason when the bytes do not all move.
    void ReadExact(void* buffer, int64_t count);
    void WriteExact(const void* buffer, int64_t count);

    // Copies `count` bytes from `position` of `source` to this file's position, as fast as the OS
    // copies between files; both positions end behind the bytes copied. It fails as a copy piece
    // by piece does: when the source ends inside the range, this file keeps the whole pieces in
    // front of the source's end, then the source's Read FileError; a write this file does not
    // take is its Write FileError; a negative count is a "Range check error" before anything is
    // copied.
    void CopyFrom(FileStream& source, int64_t position, int64_t count);

    // Whether the name, a final link not followed, is this very file.
    bool IsNamedBy(const std::string& path) const { return file_.IsNamedBy(path); }

    // Whether the OS shares blocks of `source` with this file (see OsFile::SharesBlocksWith).
    bool SharesBlocksWith(const FileStream& source) const { return file_.SharesBlocksWith(source.file_); }

    // Closes the file: a Write FileError when the OS reports that written bytes were lost.
    void Close();

private:
    friend class PendingFile;

    FileStream(platform::OsFile file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}

    platform::OsFile file_;
    std::string path_;
    int64_t position_ = 0;
};

}  // namespace kestrin
