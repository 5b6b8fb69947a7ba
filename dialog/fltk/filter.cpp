/*
 * Rewrites a bar-separated filter of name and pattern pairs into FLTK's form, by splitting at
 * every bar and pairing each part at an even place with the one after it.
 */
#include "dialog/fltk/filter.h"

#include <vector>

namespace kestrin::dialog::fltk {

namespace {

std::vector<std::string_view> SplitAtBars(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|')) {
        parts.push_back(text.substr(0, bar));
        text.remove_prefix(bar + 1);
    }
    // The text after the last bar, or all of it when there is no bar, is the final part; an empty
    // text gives one empty part.
    parts.push_back(text);
    return parts;
}

std::string_view NameWithoutPattern(std::string_view name, std::string_view pattern) {
    const std::string suffix = " (" + std::string(pattern) + ")";
    if (name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
        name.remove_suffix(suffix.size());
    return name;
}

}  // namespace

std::string FltkFilter(std::string_view filter) {
    const auto parts = SplitAtBars(filter);
    std::string result;
    // An unpaired name at the end is dropped: with parts "A|*.a|B", only A is written.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (!result.empty()) result += '\n';
        result.append(NameWithoutPattern(parts[i], parts[i + 1])).append("\t").append(parts[i + 1]);
    }
    return result;
}

}  // namespace kestrin::dialog::fltk
