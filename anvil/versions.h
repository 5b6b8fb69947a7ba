#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "anvil/v25.h"
#include "anvil/v26.h"
#include "anvil/v27.h"
#include "anvil/v28.h"
#include "anvil/v29.h"

namespace kestrin::anvil {

template <typename... Archives>
struct ArchiveList {
    // `Into<Archives...>`, such as a variant that holds an archive of any of the versions.
    template <template <typename...> class Into>
    using Apply = Into<Archives...>;

    static constexpr std::array<int32_t, sizeof...(Archives)> Versions = {Archives::Version...};

    // Calls `action(std::type_identity<Archive>{})` for the class whose Version is `version`;
    // false, without calling it, when no class has that version.
    template <typename Action>
    static bool Select(int32_t version, Action&& action) {
        return ((Archives::Version == version ? (action(std::type_identity<Archives>{}), true) : false) || ...);
    }
};

// The archive classes, one per archive version read.
using ArchiveVersions = ArchiveList<ArchiveV25, ArchiveV26, ArchiveV27, ArchiveV28, ArchiveV29>;

// An archive of any version read, of the class of its version.
using AnyArchive = ArchiveVersions::Apply<std::variant>;

// Reads the archive open as `file` with the class of `version`: nothing when no class reads that
// version. The class's own checks raise ArchiveError.
std::optional<AnyArchive> OpenArchiveAs(int32_t version, FileStream file, const MainHeader& mainHeader);

}  // namespace kestrin::anvil
