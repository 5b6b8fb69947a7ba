#pragma once

#include "anvil/archive.h"

namespace kestrin::anvil {

// Version 26: raw records in front of the entries, each record with its entry padded to whole
// 2048-byte blocks; a chained second file-data block is not carried.
struct LayoutV26 {
    static constexpr int32_t Version = 26;
    using Header = HeaderV26;
    using IndexRecord = IndexRecordV25;
    using NameRecord = NameRecordV25;
    static constexpr bool HasRawRecords = true;
    static constexpr bool HasAC1Kind = false;
    static constexpr EntryPadding Padding = EntryPadding::ToRecordSizeBlock;
    static constexpr SecondBlockRule CarriesSecondBlock = SecondBlockRule::Never;
    static constexpr bool AnnouncesSecondBlock = false;
};

using ArchiveV26 = Archive<LayoutV26>;

extern template class Archive<LayoutV26>;

}  // namespace kestrin::anvil
