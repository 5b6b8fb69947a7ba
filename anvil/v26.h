#pragma once

#include "anvil/archive.h"

namespace kestrin::anvil {

// Version 26: raw data records in front of the entries, each record with its entry padded to
// whole 2048-byte blocks; a chained second file-data block is not carried.
struct Tv26Layout {
    static constexpr int32_t Version = 26;
    using TForgeHeader = TForgeHeaderV26;
    using TForgeIndexTable = TForgeIndexTableV25;
    using TForgeNameTable = TForgeNameTableV25;
    static constexpr bool HasRAWDataTable = true;
    static constexpr bool HasAC1Kind = false;
    static constexpr EntryPadding Padding = EntryPadding::ToRecordSizeBlock;
    static constexpr GhostTableRule Ghost = GhostTableRule::Never;
    static constexpr bool AnnouncesGhostTables = false;
};

class Tv26Forge final : public TForgeArchive<Tv26Layout, Tv26Forge> {};

extern template class TForgeArchive<Tv26Layout, Tv26Forge>;

}  // namespace kestrin::anvil
