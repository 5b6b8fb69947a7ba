#pragma once

#include "anvil/archive.h"

namespace kestrin::anvil {

// Version 28: laid out as version 27; a chained second file-data block is carried to the end of
// a rebuilt archive.
struct LayoutV28 {
    static constexpr int32_t Version = 28;
    using Header = HeaderV27;
    using IndexRecord = IndexRecordV27;
    using NameRecord = NameRecordV27;
    static constexpr bool HasRawRecords = false;
    static constexpr bool HasAC1Kind = false;
    static constexpr EntryPadding Padding = EntryPadding::None;
    static constexpr SecondBlockRule CarriesSecondBlock = SecondBlockRule::WhenChained;
    static constexpr bool AnnouncesSecondBlock = true;
};

using ArchiveV28 = Archive<LayoutV28>;

extern template class Archive<LayoutV28>;

}  // namespace kestrin::anvil
