#include "streams/pending_file.h"

#include "platform/filesystem.h"

namespace kestrin {

TPendingFile::TPendingFile(std::string target, const TFileStream* permissionsOf) : target_(std::move(target)) {
    platform::CheckReplaceable(target_);
    // No interrupt finds the temporary before it is registered for removal.
    const platform::InterruptsHeld held;
    stream_.emplace(TFileStream::CreateBeside(target_, temporary_, permissionsOf));
    unfinished_.emplace(temporary_);
}

TPendingFile::~TPendingFile() {
    if (committed_) return;
    stream_.reset();
    platform::RemoveFile(temporary_);
}

void TPendingFile::Commit() {
    stream_->Close();
    platform::ReplaceFile(temporary_, target_);
    committed_ = true;
    unfinished_.reset();
}

}  // namespace kestrin
