#include "platform/error.h"

#include <utility>

#include "platform/filesystem.h"
#include "platform/os_error.h"

namespace kestrin {

void RaiseRangeError() { throw Error("Range check error"); }

FileError::FileError(FileAction action, std::string fullPath, FileFailure failure)
    : Error(failure.reason), action_(action), path_(std::move(fullPath)), failure_(std::move(failure)) {}

std::string LastOsErrorText() { return platform::LastOsFailure().reason; }

// The failure is taken before the path is made full, which may call the OS again.
void RaiseLastOsError(FileAction action, const std::string& path) {
    FileFailure failure = platform::LastOsFailure();
    throw FileError(action, platform::FullPath(path), std::move(failure));
}

void RaiseFileError(FileAction action, const std::string& path, std::string reason) {
    FileFailure failure;
    failure.reason = std::move(reason);
    throw FileError(action, platform::FullPath(path), std::move(failure));
}

}  // namespace kestrin
