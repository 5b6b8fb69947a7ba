#include "anvil/versions.h"

#include <utility>

namespace kestrin::anvil {

// Select calls the lambda for the one matching class, which builds the archive in place; a version
// that no class has leaves the result empty.
std::optional<AnyArchive> OpenArchiveAs(int32_t version, FileStream file, const MainHeader& mainHeader) {
    std::optional<AnyArchive> archive;
    ArchiveVersions::Select(version, [&](auto type) {
        archive.emplace(std::in_place_type<typename decltype(type)::type>, std::move(file), mainHeader);
    });
    return archive;
}

}  // namespace kestrin::anvil
