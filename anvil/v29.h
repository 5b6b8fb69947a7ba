#pragma once

#include "anvil/archive.h"

namespace kestrin::anvil {

// Version 29: as version 28, with 320-byte name records.
struct Tv29Layout {
    static constexpr int32_t Version = 29;
    using TForgeHeader = TForgeHeaderV27;
    using TForgeIndexTable = TForgeIndexTableV27;
    using TForgeNameTable = TForgeNameTableV29;
    static constexpr bool HasRAWDataTable = false;
    static constexpr bool HasAC1Kind = false;
    static constexpr EntryPadding Padding = EntryPadding::None;
    static constexpr GhostTableRule Ghost = GhostTableRule::WhenChained;
    static constexpr bool AnnouncesGhostTables = true;
};

class Tv29Forge final : public TForgeArchive<Tv29Layout, Tv29Forge> {};

extern template class TForgeArchive<Tv29Layout, Tv29Forge>;

}  // namespace kestrin::anvil
