#pragma once

#include <optional>
#include <string>
#include <variant>

#include "anvil/versions.h"

namespace kestrin::test {

// An archive object of any version, for tests that run one case over every version.
using AnyForge = anvil::ForgeVersions::Apply<std::variant>;

// The archive object of `version`'s class; empty when it refuses the archive or no class has
// that version.
inline std::optional<AnyForge> CreateForge(int32_t version, const std::string& path) {
    std::optional<AnyForge> forge;
    anvil::ForgeVersions::Select(version, [&](auto forgeClass) {
        if (auto created = decltype(forgeClass)::type::Create(path)) forge.emplace(std::move(*created));
    });
    return forge;
}

}  // namespace kestrin::test
