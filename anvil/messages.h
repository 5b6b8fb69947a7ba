#pragma once

// Console texts of the archive engine; the console layer writes "ERROR: " in front of the error
// messages.
namespace kestrin::anvil::messages {

inline constexpr const char* Exporting = "Exporting ";
inline constexpr const char* Importing = "Importing ";
inline constexpr const char* DataExtension = ".data";
inline constexpr const char* BuildingGhostTables = "Building GhostTables...";
inline constexpr const char* FileNotFoundStart = "File ";
inline constexpr const char* FileNotFoundEnd = " not found!";
// Raised as an Error, so it follows "ERROR: " where it is reported.
inline constexpr const char* TablesPastEnd = "The archive's tables run past its end.";
inline constexpr const char* RecordsPastEnd = "The archive's entry records run past its end.";
// Around the full path of an output name that is the archive being read.
inline constexpr const char* OutputIsArchiveStart = "The output file \"";
inline constexpr const char* OutputIsArchiveEnd = "\" is the archive itself; writing it would replace the archive.";
inline constexpr const char* TablesOutsidePrefix =
    "The archive's tables do not lie in front of its entry data, so it cannot be rebuilt.";

}  // namespace kestrin::anvil::messages
