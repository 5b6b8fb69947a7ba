#pragma once

#include <optional>
#include <string>

#include "platform/interrupt.h"
#include "streams/file_stream.h"

namespace kestrin {

// A file written under a temporary name of its own beside its target and moved over the target
// only when complete: a failure or an interrupt part way leaves neither a partial file nor a
// damaged earlier one, and two runs writing the same target never share a temporary.
class PendingFile {
public:
    // Raises the create error of the target when the target could not be replaced in the end, or
    // the temporary file cannot be created. With `permissionsOf`, the file has that file's
    // permission bits.
    explicit PendingFile(std::string target, const FileStream* permissionsOf = nullptr);
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile();

    FileStream& Stream() { return *stream_; }

    // Closes the file and puts it in place of the target; WriteError when the OS reports at the
    // close that written bytes were lost.
    void Commit();

private:
    std::string target_;
    std::string temporary_;
    std::optional<FileStream> stream_;
    std::optional<platform::RemovedOnInterrupt> unfinished_;
    bool committed_ = false;
};

}  // namespace kestrin
