#pragma once

#include <optional>
#include <string>

#include "streams/stream.h"

namespace kestrin {

// A file written under a temporary name beside its target and moved over the target only when
// complete: a failure part way leaves neither a partial file nor a damaged earlier one.
class TPendingFile {
public:
    // Raises the create error when the temporary file cannot be created.
    explicit TPendingFile(std::string target);
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;
    ~TPendingFile();

    TFileStream& Stream() { return *stream_; }

    // Closes the file and puts it in place of the target.
    void Commit();

private:
    std::string target_;
    std::string temporary_;
    std::optional<TFileStream> stream_;
    bool committed_ = false;
};

}  // namespace kestrin
