#include "front/loader.h"

#include "front/texts.h"
#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/paths.h"

namespace kestrin::front {

AnyArchive OpenArchive(const std::string& path) {
    if (!platform::FileExists(path)) throw Error(texts::FileNotFound);
    FileStream file(path, FileStream::Mode::OpenRead);
    const anvil::MainHeader mainHeader = anvil::ReadMainHeader(file);
    const int32_t version = mainHeader.version;
    auto archive = anvil::OpenArchiveAs(version, std::move(file), mainHeader);
    if (!archive) throw Error(texts::UnsupportedVersion(version));
    return std::move(*archive);
}

// The folder's full path is taken once, and every file in it is named from it: Windows drops
// the trailing blanks and dots of a path's last name ("mods " is made as "mods"), but keeps them
// in a folder's name in front of a file's.
std::string PrepareFolder(const std::string& folder) {
    const std::string native = platform::NativeForm(folder);
    platform::CreateFolders(native);
    return platform::WithTrailingSeparator(platform::FullPath(native));
}

}  // namespace kestrin::front
