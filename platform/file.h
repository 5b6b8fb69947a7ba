#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/interrupt.h"

namespace kestrin::platform {

// An open file of the OS. Reads and writes name their position, so the stream on top keeps
// the one current position and no seek is ever sent to the OS.
class OsFile {
public:
    // Each raises FileError: Open for the readers, Create for the creators (CreateNew only for a
    // failure other than a taken name). Windows lets others read the file opened here, but not
    // change, move or remove it.
    static OsFile OpenRead(const std::string& path);
    // Puts a new, empty file at the name, replacing whatever non-folder stands there: a file, a
    // link (never followed), a named pipe. A folder at the name stays, and is the create error.
    static OsFile CreateReplacing(const std::string& path);
    // A new, empty file at the name when nothing stands there; nothing when anything does, a link
    // or a folder included.
    static std::optional<OsFile> CreateNew(const std::string& path);

    // Opens the file for reading when a regular file stands at this name: nothing when the name
    // is missing or names anything else (a folder, a link, which is never followed, a named
    // pipe), the open error when a file is there but cannot be read or the name cannot be
    // looked up.
    static std::optional<OsFile> OpenReadIfFile(const std::string& path);

    OsFile(OsFile&& other) noexcept;
    OsFile& operator=(OsFile&& other) noexcept;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;
    ~OsFile();

    // Bytes transferred, 0 at the end of the file, -1 when the OS reports a failure.
    int64_t ReadAt(void* buffer, int64_t count, int64_t position);
    int64_t WriteAt(const void* buffer, int64_t count, int64_t position);
    // A file opened for reading is only read by this program: where the OS reports the size
    // when the file is opened, that size is kept instead of asked again for every transfer.
    int64_t Size() const;
    // The size the OS reports now, for a file that may have changed since it was opened.
    int64_t CurrentSize() const;

    // Copies up to `count` bytes of `source` from `sourcePosition` to this file at `position`,
    // sparing what the OS lets it spare (block_ranges.h): blocks the file system shares between
    // the two files, where the offsets agree modulo its block size (XFS, btrfs, ReFS); holes of
    // the source left unwritten past this file's end (POSIX); and the program's buffers, large
    // ranges being written from a mapping of the source (POSIX). The file reads the same as after a
    // plain copy. Bytes copied; 0 or -1 when the OS copies no more this way, and the caller moves
    // the rest itself.
    int64_t CopyRangeFrom(OsFile& source, int64_t sourcePosition, int64_t count, int64_t position);

    // Whether the OS shared blocks of `source` with this file, and has refused none since: a copy
    // between the two then costs next to nothing, however long.
    bool SharesBlocksWith(const OsFile& source) const;

    // Whether the name, a final link not followed, is this very file.
    bool IsNamedBy(const std::string& path) const;

    // Gives this file the permission bits of `other` (POSIX); a file system without them keeps
    // its own.
    void TakePermissionsOf(const OsFile& other);

    // Closes the file; false when the OS reports that what was written did not all reach it.
    bool Close() noexcept;

private:
    friend class PendingName;

    static constexpr intptr_t NoHandle = -1;
    // Each transfer moves at most this much, well inside what every OS accepts at once; a larger
    // one comes back short and the stream asks again.
    static constexpr int64_t MaxTransfer = int64_t{1} << 30;

    explicit OsFile(intptr_t handle, int64_t sizeAtOpen = -1) : handle_(handle), sizeAtOpen_(sizeAtOpen) {}

    // A new file at `path`, created exclusively; nothing when the name is taken. Other failures
    // raise the create error of `target`.
    static std::optional<OsFile> CreateNewIfFree(const std::string& path, const std::string& target,
                                                 const OsFile* permissionsOf);
    // Gives the handle back to the OS; false when the OS reports that written bytes were lost.
    static bool CloseHandle(intptr_t handle) noexcept;

    // What the OS did when asked to share blocks with this file. Once it refused, asking again
    // for every range would only cost (a rebuild copies ranges by the thousand): the file's ranges
    // are copied from then on.
    enum class Sharing { Untried, Shared, Refused };

    // The work of one CopyRangeFrom that may share blocks or leave holes, in each OS's source.
    class RangeCopy;
    // Whether the OS may share blocks between the two files: it refused neither.
    bool MayShareWith(const OsFile& source) const;
    // The parts of CopyRangeFrom's range that neither are shared nor are worth a mapping.
    int64_t CopyThroughBuffer(OsFile& source, int64_t sourcePosition, int64_t count, int64_t position);

    intptr_t handle_;
    int64_t sizeAtOpen_;  // -1: ask the OS
    Sharing sharing_ = Sharing::Untried;
};

// How a file that is being written comes to its final name, the target, only once it is whole:
// a failure, an interrupt or a kill part way leaves no file under the target's name that holds
// less than it should, and leaves what stood there before as it was.
//
// Where the file system has them (Linux), the file has no name while it is written, so that
// nothing is left behind even by a kill, and it is linked under the target at the end. Elsewhere
// it is written under a random temporary name beside the target, which an interrupt removes,
// and renamed over the target at the end.
class PendingName {
public:
    // The new file for `target`, and its pending name. With `permissionsOf`, the file has that
    // file's permission bits (POSIX), and never more on the way; without, those of any new file.
    // Raises the create error of `target`.
    static std::pair<OsFile, PendingName> Create(std::string target, const OsFile* permissionsOf = nullptr);

    PendingName(PendingName&& other) noexcept;
    PendingName& operator=(PendingName&&) = delete;
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;
    // A file never put in place is gone: unnamed, it goes with its handle; named, it is removed.
    ~PendingName();

    const std::string& Target() const { return target_; }

    // Closes `file`, the one Create gave, and puts it at the target in place of whatever
    // non-folder stands there, never writing through it. False, and the file discarded, when the
    // target is the file `spare`. Raises Write when the OS reports at the close that written
    // bytes were lost, Create when the file cannot take the target's name.
    bool PutInPlace(OsFile& file, const OsFile* spare);

private:
    PendingName(std::string target, std::string temporary);

    // A new file of a random name beside `target`, and that name.
    static std::pair<OsFile, std::string> CreateTemporaryBeside(const std::string& target, const OsFile* permissionsOf);
    // A random name beside `target`, whose own name is cut to leave room for it.
    static std::string TemporaryNameBeside(const std::string& target);

    void Discard() noexcept;
    // Windows: puts the file in place of one that another program holds open; false when that
    // program does not let it be moved.
    bool ReplaceHeldFile();

    std::string target_;
    std::string temporary_;  // empty while the file has no name
    std::optional<RemovedOnInterrupt> unfinished_;
    bool placed_ = false;
};

}  // namespace kestrin::platform
