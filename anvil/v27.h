#pragma once

#include "anvil/archive.h"

namespace kestrin::anvil {

// Version 27: 44-byte header, 20-byte index records that hold the entry sizes, entries back to
// back without records or padding; a chained second file-data block is not carried.
struct LayoutV27 {
    static constexpr int32_t Version = 27;
    using Header = HeaderV27;
    using IndexRecord = IndexRecordV27;
    using NameRecord = NameRecordV27;
    static constexpr bool HasRawRecords = false;
    static constexpr bool HasAC1Kind = false;
    static constexpr EntryPadding Padding = EntryPadding::None;
    static constexpr SecondBlockRule CarriesSecondBlock = SecondBlockRule::Never;
    static constexpr bool AnnouncesSecondBlock = false;
};

using ArchiveV27 = Archive<LayoutV27>;

extern template class Archive<LayoutV27>;

}  // namespace kestrin::anvil
