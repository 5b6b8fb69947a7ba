#pragma once

#include "anvil/archive.h"

namespace kestrin::anvil {

// Version 25: raw records in front of the entries, entries padded to 2048- or 32768-byte blocks by
// position; archives of the AC1 kind carry a chained second file-data block.
struct LayoutV25 {
    static constexpr int32_t Version = 25;
    using Header = HeaderV25;
    using IndexRecord = IndexRecordV25;
    using NameRecord = NameRecordV25;
    static constexpr bool HasRawRecords = true;
    static constexpr bool HasAC1Kind = true;
    static constexpr EntryPadding Padding = EntryPadding::ToPositionBlock;
    static constexpr SecondBlockRule CarriesSecondBlock = SecondBlockRule::WhenAC1AndChained;
    static constexpr bool AnnouncesSecondBlock = false;

    // 1 and 2 in the header's two version-control fields mark an archive of the AC1 kind.
    static bool IsAC1(const Header& header) { return header.versionControl1 == 1 && header.versionControl2 == 2; }
};

using ArchiveV25 = Archive<LayoutV25>;

extern template class Archive<LayoutV25>;

}  // namespace kestrin::anvil
