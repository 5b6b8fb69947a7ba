#pragma once

#include <string>

#include "platform/file.h"
#include "streams/file_stream.h"

namespace kestrin {

// A file that takes its final name, the target, only once it is whole (see platform::PendingName):
// a failure, an interrupt or a kill part way leaves neither a partial file nor a damaged earlier
// one, and two runs writing the same target never share a file.
class PendingFile {
public:
    // Raises the create error of the target when the file cannot be created. With
    // `permissionsOf`, the file has that file's permission bits.
    explicit PendingFile(std::string target, const FileStream* permissionsOf = nullptr);
    PendingFile(PendingFile&&) = default;
    PendingFile& operator=(PendingFile&&) = delete;

    // Written under the target's path, which its errors name.
    FileStream& Stream() { return stream_; }

    // Closes the file and puts it in place of whatever non-folder stands at the target. False,
    // and the file discarded, when the target is the file `spare`: a file open for reading whose
    // name must stay. Raises a Write FileError when the OS reports at the close that written
    // bytes were lost, the create error when the file cannot take the target's name.
    bool Commit(const FileStream* spare = nullptr);

private:
    PendingFile(std::pair<platform::OsFile, platform::PendingName> created);

    platform::PendingName name_;
    FileStream stream_;
};

}  // namespace kestrin
