#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// The console texts every transcript of the tool holds, for the tests that run the executable.
namespace kestrin::test {

using Lines = std::vector<std::string>;

inline const Lines Banner = {"Kestrin Tool [PC]", "Kestrin Team", "https://kestrin.example", ""};
inline const Lines Usage = {"",
                            "Usage: [option] <File.forge> <OutputFolder>",
                            "Options: -e = Export Files",
                            "         -i = Import Files",
                            "         -h = This Help",
                            ""};
// The last two lines of a run that did its work.
inline const Lines Done = {"Done.", ""};
// The end of an import that took `taken` of its `entries` entries from files in `folder`: its
// account, with the lines of what was not used, then "Done.".
inline Lines ImportDone(int taken, int entries, const Lines& notUsed = {}, const std::string& folder = "out") {
    Lines lines = {std::to_string(taken) + " of " + std::to_string(entries) + " entries taken from files in " + folder +
                   "."};
    lines.insert(lines.end(), notUsed.begin(), notUsed.end());
    lines.insert(lines.end(), Done.begin(), Done.end());
    return lines;
}

inline Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The transcript of a run on a.forge with the folder out: the banner, the announcement of
// `action` ("Exporting" or "Importing") and its empty line, then `tail`.
inline Lines Transcript(const std::string& action, const Lines& tail) {
    return Join({Banner, {action + " files from a.forge to out...", ""}, tail});
}

}  // namespace kestrin::test
