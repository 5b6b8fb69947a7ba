#include "front/loader.h"

#include "front/texts.h"
#include "platform/error.h"
#include "platform/filesystem.h"
#include "platform/paths.h"

namespace kestrin::front {

anvil::Archive OpenArchive(const std::string& path) {
    if (!platform::FileExists(path)) throw Error(texts::FileNotFound);
    return anvil::Archive::Open(path);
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
