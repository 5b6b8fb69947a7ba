/*
 * Decides which archive entries an export's trailing arguments pick. An argument of plain digits
 * is compared against an entry's index, and any other argument is a wildcard pattern matched
 * against the stored name. Matching folds only ASCII letters and compares literals byte by byte,
 * while "?" and star backtracking step over whole UTF-8 characters. FirstChoosingNothing lets a
 * run reject an argument that picks no entry before anything is written.
 */
#include "front/entry_choices.h"

#include <algorithm>
#include <charconv>

namespace kestrin::front {

namespace {

char Folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where the character that begins at `at` ends.
std::size_t NextCharacter(std::string_view text, std::size_t at) {
    ++at;
    while (at < text.size() && IsContinuationByte(text[at])) ++at;
    return at;
}

// An argument of digits alone names an entry by its index.
std::optional<int32_t> IndexOf(std::string_view argument) {
    int32_t index = 0;
    const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), index);
    // from_chars accepts a leading minus for signed types, so "-3" is rejected by the explicit
    // check. "12a" fails the end check and "99999999999" gives a range error; each of these then
    // counts as a pattern.
    if (argument.empty() || error != std::errc() || end != argument.data() + argument.size() || argument[0] == '-')
        return std::nullopt;
    return index;
}

}  // namespace

// Walks both texts once, going back only to the last "*" met: the part of the name it stands for
// grows by one character at a time.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::optional<std::size_t> starAt;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n = NextCharacter(name, n);
        } else if (p < pattern.size() && Folded(pattern[p]) == Folded(name[n])) {
            ++p;
            ++n;
        } else if (starAt) {
            p = *starAt + 1;
            // Backtracking, traced for name "ab.dds" and pattern "*.dds": the star first stands
            // for nothing. When "." fails against "a", the star takes one more character and
            // matching resumes behind it, until "." meets ".".
            n = starName = NextCharacter(name, starName);
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool EntryChoices::ArgumentChooses(std::string_view argument, const anvil::Entry& entry) const {
    if (const auto index = IndexOf(argument)) return *index == entry.index;
    return MatchesPattern(entry.storedName, argument);
}

bool EntryChoices::Chooses(const anvil::Entry& entry) const {
    return All() || std::any_of(arguments_.begin(), arguments_.end(),
                                [&](const std::string& argument) { return ArgumentChooses(argument, entry); });
}

std::optional<std::string> EntryChoices::FirstChoosingNothing(anvil::Archive& archive) const {
    std::vector<bool> chose(arguments_.size(), false);
    for (const auto& entry : archive.Entries())
        for (std::size_t i = 0; i < arguments_.size(); ++i)
            if (!chose[i] && ArgumentChooses(arguments_[i], entry)) chose[i] = true;
    const auto none = std::find(chose.begin(), chose.end(), false);
    if (none == chose.end()) return std::nullopt;
    return arguments_[static_cast<std::size_t>(none - chose.begin())];
}

}  // namespace kestrin::front
