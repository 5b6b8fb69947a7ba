#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/error.h"
#include "platform/file.h"

namespace kestrin {

// "Stream read error": the bytes asked for are not all there.
class ReadError : public Error {
public:
    ReadError();
};

// "Stream write error": a destination did not take all the bytes. Its own type, so that the
// writer of a file can tell a file left short apart from a source that ended early.
class WriteError : public Error {
public:
    WriteError();
};

// An open file with a signed 64-bit position. A position past the end, or before the start, is
// allowed: a read there delivers nothing.
class FileStream {
public:
    // OpenRead opens a file for reading; Create puts a new, empty file at the name in place of
    // whatever non-folder stands there. Both raise the open or create error of the platform layer.
    enum class Mode { OpenRead, Create };

    FileStream(const std::string& path, Mode mode);
    // A new file of a name no other file has, in the folder of `target`; its name goes to `path`.
    // With `permissionsOf`, it has the permission bits of that file.
    static FileStream CreateBeside(const std::string& target, std::string& path,
                                   const FileStream* permissionsOf = nullptr);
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

    // The plain transfers: a short count is no failure; a negative one is the OS's refusal.
    int64_t Read(void* buffer, int64_t count);
    int64_t Write(const void* buffer, int64_t count);
    // Exact transfers: ReadError / WriteError when the bytes do not all move.
    void ReadExact(void* buffer, int64_t count);
    void WriteExact(const void* buffer, int64_t count);

    // Whether the name, a final link not followed, is this very file.
    bool IsNamedBy(const std::string& path) const { return file_.IsNamedBy(path); }

    // Whether the OS shares blocks of `source` with this file (see OsFile::SharesBlocksWith).
    bool SharesBlocksWith(const FileStream& source) const { return file_.SharesBlocksWith(source.file_); }

    // Closes the file: WriteError when the OS reports that written bytes were lost.
    void Close();

private:
    friend void CopyFileRange(FileStream& destination, FileStream& source, int64_t position, int64_t count);

    explicit FileStream(platform::OsFile file) : file_(std::move(file)) {}

    platform::OsFile file_;
    int64_t position_ = 0;
};

}  // namespace kestrin
