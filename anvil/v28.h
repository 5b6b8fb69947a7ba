#pragma once

#include "anvil/archive.h"

namespace kestrin::anvil {

// Version 28: laid out as version 27; a chained second file-data block is carried to the end of
// a rebuilt archive.
struct Tv28Layout {
    static constexpr int32_t Version = 28;
    using TForgeHeader = TForgeHeaderV27;
    using TForgeIndexTable = TForgeIndexTableV27;
    using TForgeNameTable = TForgeNameTableV27;
    static constexpr bool HasRAWDataTable = false;
    static constexpr bool HasAC1Kind = false;
    static constexpr EntryPadding Padding = EntryPadding::None;
    static constexpr GhostTableRule Ghost = GhostTableRule::WhenChained;
    static constexpr bool AnnouncesGhostTables = true;
};

class Tv28Forge final : public TForgeArchive<Tv28Layout, Tv28Forge> {};

extern template class TForgeArchive<Tv28Layout, Tv28Forge>;

}  // namespace kestrin::anvil
