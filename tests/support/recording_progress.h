#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "anvil/progress.h"

namespace kestrin::test {

// Keeps what an export or a rebuild reports, in order.
class RecordingProgress final : public anvil::Progress {
public:
    std::vector<anvil::Entry> entries;
    // "entry <name>", "copy <bytes>" and "second block", as they came.
    std::vector<std::string> events;
    // The bytes done that the copies told, as they came.
    std::vector<int64_t> copied;

    void EntryStarts(const anvil::Entry& entry) override {
        entries.push_back(entry);
        events.push_back("entry " + entry.name);
    }
    void CopyStarts(int64_t bytes) override { events.push_back("copy " + std::to_string(bytes)); }
    void Copied(int64_t done) override { copied.push_back(done); }
    void SecondBlockStarts() override { events.push_back("second block"); }
};

// The events of a run over entries of these names and copy sizes.
inline std::vector<std::string> EntryEvents(const std::vector<std::string>& names, const std::vector<int64_t>& sizes) {
    std::vector<std::string> events;
    for (std::size_t i = 0; i < names.size(); ++i) {
        events.push_back("entry " + names[i]);
        events.push_back("copy " + std::to_string(sizes[i]));
    }
    return events;
}

}  // namespace kestrin::test
