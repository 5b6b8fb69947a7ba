#include "front/loader.h"

#include <type_traits>

#include "front/texts.h"
#include "platform/console.h"
#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/paths.h"
#include "streams/stream_helper.h"

namespace kestrin::front {

ForgeObject Forge;
int32_t ForgeVersion = 0;

namespace {

using platform::console::WriteError;

constexpr int64_t VersionOffset = 9;

int32_t ReadForgeVersion(const std::string& FileName) {
    TFileStream file(FileName, TFileStream::Mode::OpenRead);
    file.SetPosition(VersionOffset);
    int32_t version = 0;
    ReadInt32(file, version);
    return version;
}

template <typename TVersionForge>
bool CreateForge(const std::string& FileName) {
    try {
        auto forge = TVersionForge::Create(FileName);
        if (!forge) return false;
        Forge.emplace<TVersionForge>(std::move(*forge));
        return true;
    } catch (const std::exception& error) {
        WriteError(MessageOf(error));
        return false;
    }
}

// The result of `operation` on the current archive object; `none` when there is none.
template <typename Result, typename Operation>
Result WithForge(Result none, Operation operation) {
    return std::visit(
        [&](auto& forge) -> Result {
            if constexpr (std::is_same_v<std::decay_t<decltype(forge)>, std::monostate>)
                return none;
            else
                return operation(forge);
        },
        Forge);
}

}  // namespace

bool OpenForge(const std::string& FileName) {
    ForgeVersion = 0;
    if (!platform::FileExists(FileName)) {
        WriteError(texts::FileNotFound);
        return false;
    }
    ForgeVersion = ReadForgeVersion(FileName);
    bool created = false;
    const bool supported = anvil::ForgeVersions::Select(ForgeVersion, [&](auto forgeClass) {
        created = CreateForge<typename decltype(forgeClass)::type>(FileName);
    });
    if (!supported) WriteError(texts::VersionStart + std::to_string(ForgeVersion) + texts::VersionEnd);
    return created;
}

bool ExportForge(const std::string& Folder, bool ShowLog) {
    const std::string prepared = PrepareFolder(Folder);
    return WithForge(true, [&](auto& forge) { return forge.ExportAll(prepared, ShowLog); });
}

std::optional<anvil::TImportAccount> ImportForge(const std::string& Folder, bool ShowLog) {
    const std::string prepared = platform::IncludeTrailingBackslash(Folder);
    return WithForge(std::optional<anvil::TImportAccount>(),
                     [&](auto& forge) { return forge.ImportAll(prepared, ShowLog); });
}

void FreeForge() { Forge.emplace<std::monostate>(); }

std::string PrepareFolder(const std::string& Folder) {
    const std::string folder = platform::SlashesToBackslashes(Folder);
    platform::CreateFolders(folder);
    return platform::IncludeTrailingBackslash(folder);
}

}  // namespace kestrin::front
