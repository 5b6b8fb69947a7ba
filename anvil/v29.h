/*
 * Layout traits that Archive reads at compile time for version 29; its instantiation is declared
 * extern here and compiled in v29.cpp.
 */
#pragma once

#include "anvil/archive.h"

namespace kestrin::anvil {

// Version 29: as version 28, with 320-byte name records.
struct LayoutV29 {
    static constexpr int32_t Version = 29;
    using Header = HeaderV27;
    using IndexRecord = IndexRecordV27;
    using NameRecord = NameRecordV29;
    // Without raw records or padding, entries are found through their index records alone.
    static constexpr bool HasRawRecords = false;
    static constexpr bool HasAC1Kind = false;
    static constexpr EntryPadding Padding = EntryPadding::None;
    static constexpr SecondBlockRule CarriesSecondBlock = SecondBlockRule::WhenChained;
    static constexpr bool AnnouncesSecondBlock = true;
};

using ArchiveV29 = Archive<LayoutV29>;

extern template class Archive<LayoutV29>;

}  // namespace kestrin::anvil
