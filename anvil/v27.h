#pragma once

#include "anvil/archive.h"

namespace kestrin::anvil {

// Version 27: 44-byte header, 20-byte index records that hold the entry sizes, entries back to
// back without records or padding; a chained second file-data block is not carried.
struct Tv27Layout {
    static constexpr int32_t Version = 27;
    using TForgeHeader = TForgeHeaderV27;
    using TForgeIndexTable = TForgeIndexTableV27;
    using TForgeNameTable = TForgeNameTableV27;
    static constexpr bool HasRAWDataTable = false;
    static constexpr bool HasAC1Kind = false;
    static constexpr EntryPadding Padding = EntryPadding::None;
    static constexpr GhostTableRule Ghost = GhostTableRule::Never;
    static constexpr bool AnnouncesGhostTables = false;
};

class Tv27Forge final : public TForgeArchive<Tv27Layout, Tv27Forge> {};

extern template class TForgeArchive<Tv27Layout, Tv27Forge>;

}  // namespace kestrin::anvil
