#include "streams/pending_file.h"

#include "platform/filesystem.h"

namespace kestrin {

PendingFile::PendingFile(std::string target, const FileStream* permissionsOf) : target_(std::move(target)) {
    platform::CheckReplaceable(target_);
    // No interrupt finds the temporary before it is registered for removal.
    const platform::InterruptsHeld held;
    stream_.emplace(FileStream::CreateBeside(target_, temporary_, permissionsOf));
    unfinished_.emplace(temporary_);
}

PendingFile::~PendingFile() {
    if (committed_) return;
    stream_.reset();
    platform::RemoveFile(temporary_);
}

void PendingFile::Commit() {
    stream_->Close();
    platform::ReplaceFile(temporary_, target_);
    committed_ = true;
    unfinished_.reset();
}

}  // namespace kestrin
