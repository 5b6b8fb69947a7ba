#include "streams/pending_file.h"

#include "platform/filesystem.h"

namespace kestrin {

TPendingFile::TPendingFile(std::string target)
    : target_(std::move(target)), temporary_(target_ + ".partial") {
    stream_.emplace(temporary_, TFileStream::Mode::Create);
}

TPendingFile::~TPendingFile() {
    if (committed_) return;
    stream_.reset();
    platform::RemoveFile(temporary_);
}

void TPendingFile::Commit() {
    stream_.reset();
    platform::ReplaceFile(temporary_, target_);
    committed_ = true;
}

}  // namespace kestrin
