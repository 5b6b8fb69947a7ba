#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "anvil/records.h"

// What differs between the archive versions, side by side: each layout names its records and
// states its rules; one reader, one export and one rebuild (layout_archive.h) serve them all.
namespace kestrin::anvil {

// What stands behind each entry's data in a rebuilt archive.
enum class EntryPadding { None, ToPositionBlock, ToRecordSizeBlock };

// When a rebuild carries the chained second file-data block to its end.
enum class SecondBlockRule { Never, WhenAC1AndChained, WhenChained };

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

// Version 28: laid out as version 27; a chained second file-data block is carried to the end of
// a rebuilt archive.
struct LayoutV28 : LayoutV27 {
    static constexpr int32_t Version = 28;
    static constexpr SecondBlockRule CarriesSecondBlock = SecondBlockRule::WhenChained;
    static constexpr bool AnnouncesSecondBlock = true;
};

// Version 29: as version 28, with 320-byte name records.
struct LayoutV29 : LayoutV28 {
    static constexpr int32_t Version = 29;
    using NameRecord = NameRecordV29;
};

template <typename... Layouts>
struct LayoutList {
    static constexpr std::array<int32_t, sizeof...(Layouts)> Versions = {Layouts::Version...};

    // Calls `action(std::type_identity<Layout>{})` for the layout of `version`; false, without
    // calling it, when no layout has that version.
    template <typename Action>
    static bool Select(int32_t version, Action&& action) {
        return ((Layouts::Version == version ? (action(std::type_identity<Layouts>{}), true) : false) || ...);
    }
};

// The layouts of the archive versions read.
using ArchiveLayouts = LayoutList<LayoutV25, LayoutV26, LayoutV27, LayoutV28, LayoutV29>;

}  // namespace kestrin::anvil
