#pragma once

// The export of every archive version: template definitions that only the version sources
// (v25.cpp to v29.cpp) include, each instantiating them for its version.

#include "anvil/archive.h"
#include "anvil/entry_reader.h"
#include "platform/filesystem.h"
#include "streams/file_copy.h"

namespace kestrin::anvil {

template <typename Layout>
void Archive<Layout>::ExportAll(const std::string& folder, Progress& progress) {
    EntryReader<Layout> entries(file_, firstBlock_);
    for (int32_t i = 0; i < entryCount_; ++i) {
        const Entry entry = entries.Next();
        progress.EntryStarts(entry);
        const std::string path = folder + ExportedFileName(entry.name);
        progress.CopyStarts(entry.size);
        // Creating a file at the archive's own name would remove the archive's name, and with it
        // the source.
        if (!ExtractToFile(file_, entry.dataOffset, entry.size, path, &file_))
            throw ArchiveError(ArchiveFault::OutputIsArchive, std::nullopt, platform::FullPath(path));
    }
}

}  // namespace kestrin::anvil
