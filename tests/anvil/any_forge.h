#pragma once

#include <optional>
#include <string>
#include <variant>

#include "anvil/v25.h"
#include "anvil/v26.h"
#include "anvil/v27.h"
#include "anvil/v28.h"
#include "anvil/v29.h"

namespace kestrin::test {

// An archive object of any version, for tests that run one case over every version.
using AnyForge = std::variant<anvil::Tv25Forge, anvil::Tv26Forge, anvil::Tv27Forge, anvil::Tv28Forge, anvil::Tv29Forge>;

inline std::optional<AnyForge> CreateForge(int32_t version, const std::string& path) {
    auto wrap = [](auto forge) -> std::optional<AnyForge> {
        if (!forge) return std::nullopt;
        return AnyForge(std::move(*forge));
    };
    switch (version) {
        case 25: return wrap(anvil::Tv25Forge::Create(path));
        case 26: return wrap(anvil::Tv26Forge::Create(path));
        case 27: return wrap(anvil::Tv27Forge::Create(path));
        case 28: return wrap(anvil::Tv28Forge::Create(path));
        case 29: return wrap(anvil::Tv29Forge::Create(path));
        default: return std::nullopt;
    }
}

}  // namespace kestrin::test
