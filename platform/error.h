#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrin {

// The base of Kestrin's errors. A plain Error carries the message the user sees after "ERROR: ";
// the kinds derived from it carry their facts, and the front end words them.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void RaiseRangeError();

// What was being done to a file or folder when it failed.
enum class FileAction {
    Open,          // opening a file to read it
    Create,        // creating a file, or putting a finished one in place
    Read,          // reading bytes that must be there
    Write,         // writing bytes, or closing a file whose bytes did not all reach the disk
    ReadFolder,    // listing a folder
    CreateFolder,  // creating a folder or one of its parents
};

// Why the OS refused, in the words of the OS, or what Kestrin found instead.
struct FileFailure {
    std::string reason;                 // the OS's text for its error code
    std::optional<int64_t> endsAt;      // Read: the file ends here, before the bytes asked for
    bool heldByAnotherProgram = false;  // Windows: another program has the file open
};

// A file or folder that failed: what was done, its full path and why. what() is the reason.
class FileError : public Error {
public:
    FileError(FileAction action, std::string fullPath, FileFailure failure);

    FileAction Action() const { return action_; }
    const std::string& Path() const { return path_; }
    const FileFailure& Failure() const { return failure_; }

private:
    FileAction action_;
    std::string path_;
    FileFailure failure_;
};

// The OS's error of the call that just failed on this thread (errno, GetLastError()), in its words.
std::string LastOsErrorText();

// Raises FileError for `path`, made full, with the OS's error of the call that just failed.
[[noreturn]] void RaiseLastOsError(FileAction action, const std::string& path);

// Raises FileError for `path`, made full, with `reason`.
[[noreturn]] void RaiseFileError(FileAction action, const std::string& path, std::string reason);

}  // namespace kestrin
