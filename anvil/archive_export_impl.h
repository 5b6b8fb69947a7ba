#pragma once

// The export of every archive version: template definitions that only the version sources
// (v25.cpp to v29.cpp) include, each instantiating them for its version.

#include "anvil/archive.h"
#include "anvil/messages.h"
#include "anvil/output_name.h"
#include "platform/console.h"
#include "streams/stream_helper.h"

namespace kestrin::anvil {

template <typename Layout, typename Derived>
bool TForgeArchive<Layout, Derived>::ExportAll(const std::string& Folder, bool ShowLog) {
    for (const auto& file : Files) {
        const std::string fileName = file.Name + messages::DataExtension;
        if (ShowLog) platform::console::WriteLine(messages::Exporting + fileName);
        CheckNotTheArchive(*FS, Folder + fileName);
        platform::console::FlushBeforeCopy(file.Size);
        ExtractToFile(*FS, Folder + fileName, file.Offset, file.Size);
    }
    return true;
}

template <typename Layout, typename Derived>
bool TForgeArchive<Layout, Derived>::ExportToFile(const std::string& FileName, int32_t Index) {
    if (Index < 0 || Index >= FileCount) return false;
    const auto& file = Files[static_cast<std::size_t>(Index)];
    CheckNotTheArchive(*FS, FileName);
    ExtractToFile(*FS, FileName, file.Offset, file.Size);
    return true;
}

template <typename Layout, typename Derived>
bool TForgeArchive<Layout, Derived>::ExportToStream(TStream& Output, int32_t Index) {
    if (Index < 0 || Index >= FileCount) return false;
    const auto& file = Files[static_cast<std::size_t>(Index)];
    ExtractToStream(*FS, Output, file.Offset, file.Size);
    return true;
}

}  // namespace kestrin::anvil
