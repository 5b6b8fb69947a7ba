#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "version.h"

// The fixed console texts of the front end, exactly as the user sees them; the console layer
// writes "ERROR: " in front of the error messages.
namespace kestrin::front::texts {

inline constexpr const char* Title = "Kestrin Tool [PC]";
inline constexpr const char* Credit = "Kestrin Team";
inline constexpr const char* WebAddress = "https://kestrin.example";
// The lines every start of the program writes first, and Readme.txt begins with.
inline constexpr std::array<const char*, 4> Banner = {Title, Credit, WebAddress, ""};

inline constexpr std::array<const char*, 4> Usage = {
    "Usage: [option] <File.forge> <OutputFolder>",
    "Options: -e = Export Files",
    "         -i = Import Files",
    "         -h = This Help",
};

// The options of the command line; "-h" answers alone too.
inline constexpr const char* ExportOption = "-e";
inline constexpr const char* ImportOption = "-i";
inline constexpr const char* ListOption = "-l";
inline constexpr const char* ShortHelpOption = "-h";

// Arguments that other programs take, typed out of habit; each counts only alone. "/?" is the
// form of Windows' own programs.
inline constexpr const char* HelpOption = "--help";
inline constexpr const char* WindowsHelpOption = "/?";
inline constexpr const char* VersionOption = "--version";
inline constexpr const char* VersionLine = KESTRIN_PRODUCT_NAME " " KESTRIN_VERSION_TEXT;

inline constexpr const char* ReadmeName = "Readme.txt";
inline constexpr const char* PressEnter = "Press ENTER to exit.";
inline constexpr const char* NoDisplay =
    "The option window cannot be shown without a display; run the tool with its arguments instead.";

inline constexpr const char* MissingArgument = "Error: Missing command-line argument!";

inline std::string WrongArgument(std::string_view argument) {
    return "Error: Wrong command-line argument (" + std::string(argument) + ")";
}

// A batch file's unquoted path with blanks arrives as several arguments.
inline std::string ExtraArgument(std::string_view argument) {
    return "Error: Extra command-line argument (" + std::string(argument) + ")! Put a path with blanks in quotes.";
}

// Files dropped on the program together, `files` of them: each would be a run of its own.
inline std::string DropOneArchive(std::size_t files) {
    return "Error: Drop one archive at a time (" + std::to_string(files) + " files were given)!";
}

// An argument behind an export's folder that is neither the index nor the name of any entry.
inline std::string ChoosesNoEntry(std::string_view argument) {
    return "Error: No entry is chosen by (" + std::string(argument) + ")! Put a path with blanks in quotes.";
}

// What a run does, from which archive into which folder, each shown by its last name.
enum class RunKind { Export, Import };

inline std::string Announcement(RunKind run, std::string_view archive, std::string_view folder) {
    return std::string(run == RunKind::Export ? "Exporting" : "Importing") + " files from " + std::string(archive) +
           " to " + std::string(folder) + "...";
}

inline std::string ListAnnouncement(std::string_view archive) {
    return "Listing files of " + std::string(archive) + "...";
}

// One entry of a listing: its index and size right-aligned in columns of `indexWidth` and
// `sizeWidth`, then the name of its exported file.
inline std::string ListedEntry(int32_t index, std::size_t indexWidth, int32_t size, std::size_t sizeWidth,
                               std::string_view fileName) {
    const std::string indexText = std::to_string(index);
    const std::string sizeText = std::to_string(size);
    return std::string(indexWidth - std::min(indexWidth, indexText.size()), ' ') + indexText + "  " +
           std::string(sizeWidth - std::min(sizeWidth, sizeText.size()), ' ') + sizeText + "  " + std::string(fileName);
}

inline std::string ListTotal(int64_t entries, int64_t bytes) {
    return std::to_string(entries) + (entries == 1 ? " entry, " : " entries, ") + std::to_string(bytes) +
           (bytes == 1 ? " byte." : " bytes.");
}

inline constexpr const char* Done = "Done.";
// Appended to the archive's path to name the rebuilt archive beside it.
inline constexpr const char* RebuiltExtension = ".NEW";

// Each entry's line, before the entry is written; the exported file's name follows "Exporting ",
// the entry's name "Importing ".
inline constexpr const char* Exporting = "Exporting ";
inline constexpr const char* Importing = "Importing ";
// Before a rebuild carries the chained second file-data block.
inline constexpr const char* BuildingSecondBlock = "Building GhostTables...";

// `bytes` in MiB with one decimal, rounded half up: "123.4".
inline std::string Mebibytes(int64_t bytes) {
    const int64_t tenths = (bytes * 10 + (int64_t{1} << 19)) >> 20;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// The status under the lines on a terminal, while a run lasts: which entry of how many is being
// written ("  entry 2 of 5"), then, while a copy lasts, how far it is and how fast it goes
// ("  entry 2 of 5: 45%, 123.4 of 272.0 MiB, 87.1 MiB/s").
inline std::string EntryStatus(int64_t entry, int64_t entries) {
    return "  entry " + std::to_string(entry) + " of " + std::to_string(entries);
}

inline std::string CopyStatus(int64_t entry, int64_t entries, int64_t done, int64_t bytes, int64_t bytesPerSecond) {
    const int64_t percent = bytes > 0 ? done * 100 / bytes : 100;
    return EntryStatus(entry, entries) + ": " + std::to_string(percent) + "%, " + Mebibytes(done) + " of " +
           Mebibytes(bytes) + " MiB, " + Mebibytes(bytesPerSecond) + " MiB/s";
}

// The account of an import: "1 of 5 entries taken from files in out.", then the names not used.
inline std::string TakenFromFiles(int64_t taken, int64_t entries, std::string_view folder) {
    return std::to_string(taken) + " of " + std::to_string(entries) + " entries taken from files in " +
           std::string(folder) + ".";
}

// Why a name was not used: it follows the name.
inline constexpr const char* MatchesNoEntry = " matches no entry.";
inline constexpr const char* IsAFolder = " is a folder, not a file.";
inline constexpr const char* IsALink = " is a link, not a file.";
inline constexpr const char* IsNoRegularFile = " is not a regular file.";

inline std::string NotUsed(std::string_view name, std::string_view why) {
    return "Not used: " + std::string(name) + std::string(why);
}

inline std::string MoreNotUsed(int64_t more) { return "Not used: " + std::to_string(more) + " more."; }

inline constexpr const char* FileNotFound = "File not found. Aborting...";

inline std::string UnsupportedVersion(int32_t version) {
    return "Forge version " + std::to_string(version) + " no supported. Aborting...";
}

}  // namespace kestrin::front::texts
