#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrin::anvil {

// Where a rebuild puts each entry, and the new size of each entry it takes from a file: all the
// tables need besides what the source holds, 12 bytes an entry.
class Placements {
public:
    explicit Placements(int32_t entries)
        : offsets_(static_cast<std::size_t>(entries)), sizes_(static_cast<std::size_t>(entries), Unchanged) {}

    void Place(int32_t entry, int64_t offset) { offsets_[Slot(entry)] = offset; }
    void Resize(int32_t entry, int32_t size) { sizes_[Slot(entry)] = size; }

    int64_t Offset(int32_t entry) const { return offsets_[Slot(entry)]; }
    // Nothing for an entry that keeps its stored data, and its sizes as read.
    std::optional<int32_t> NewSize(int32_t entry) const {
        const int32_t size = sizes_[Slot(entry)];
        return size == Unchanged ? std::nullopt : std::optional<int32_t>(size);
    }

private:
    // An exported file's size is never negative.
    static constexpr int32_t Unchanged = -1;

    static std::size_t Slot(int32_t entry) { return static_cast<std::size_t>(entry); }

    std::vector<int64_t> offsets_;
    std::vector<int32_t> sizes_;
};

}  // namespace kestrin::anvil
