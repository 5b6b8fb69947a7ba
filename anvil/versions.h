#pragma once

#include <cstdint>
#include <type_traits>

#include "anvil/v25.h"
#include "anvil/v26.h"
#include "anvil/v27.h"
#include "anvil/v28.h"
#include "anvil/v29.h"

namespace kestrin::anvil {

template <typename... Forges>
struct TypeList {
    // `Into<Front..., Forges...>`, such as a variant that holds an object of any of the classes.
    template <template <typename...> class Into, typename... Front>
    using Apply = Into<Front..., Forges...>;

    // Calls `action(std::type_identity<Forge>{})` for the class whose Version is `version`;
    // false, without calling it, when no class has that version.
    template <typename Action>
    static bool Select(int32_t version, Action&& action) {
        return ((Forges::Version == version ? (action(std::type_identity<Forges>{}), true) : false) || ...);
    }
};

// The archive classes, one per supported archive version.
using ForgeVersions = TypeList<Tv25Forge, Tv26Forge, Tv27Forge, Tv28Forge, Tv29Forge>;

}  // namespace kestrin::anvil
