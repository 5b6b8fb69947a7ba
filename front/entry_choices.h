#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "anvil/archive.h"

namespace kestrin::front {

// The entries an export is asked for by the arguments behind its folder: each argument a whole
// index ("12"), or a pattern matched against the whole stored name without regard to case,
// where "*" stands for any run of characters, "/" included, and "?" for one character.
class EntryChoices {
public:
    explicit EntryChoices(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

    // No arguments: every entry.
    bool All() const { return arguments_.empty(); }

    bool Chooses(const anvil::Entry& entry) const;

    // The first argument that chooses no entry of the archive, which is most often a path with
    // blanks that lost its quotes; walks the entries once.
    std::optional<std::string> FirstChoosingNothing(anvil::Archive& archive) const;

private:
    bool ArgumentChooses(std::string_view argument, const anvil::Entry& entry) const;

    std::vector<std::string> arguments_;
};

// Whether `name` matches `pattern` whole, ASCII letters without regard to case: "*" stands for any
// run of characters, "?" for one UTF-8 character.
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace kestrin::front
