#pragma once

#include "anvil/archive.h"

namespace kestrin::anvil {

// Version 25: raw data records in front of the entries, entries padded to 2048- or 32768-byte
// blocks by position; archives of the AC1 kind carry a chained second file-data block.
struct Tv25Layout {
    static constexpr int32_t Version = 25;
    using TForgeHeader = TForgeHeaderV25;
    using TForgeIndexTable = TForgeIndexTableV25;
    using TForgeNameTable = TForgeNameTableV25;
    static constexpr bool HasRAWDataTable = true;
    static constexpr bool HasAC1Kind = true;
    static constexpr EntryPadding Padding = EntryPadding::ToPositionBlock;
    static constexpr GhostTableRule Ghost = GhostTableRule::WhenAC1AndChained;
    static constexpr bool AnnouncesGhostTables = false;

    static bool IsAC1(const TForgeHeader& header) { return header.VerControl1 == 1 && header.VerControl2 == 2; }
};

class Tv25Forge final : public TForgeArchive<Tv25Layout, Tv25Forge> {};

extern template class TForgeArchive<Tv25Layout, Tv25Forge>;

}  // namespace kestrin::anvil
