#pragma once

// Console texts of the archive engine.
namespace kestrin::anvil::messages {

inline constexpr const char* Exporting = "Exporting ";
inline constexpr const char* Importing = "Importing ";
inline constexpr const char* DataExtension = ".data";
inline constexpr const char* BuildingGhostTables = "Building GhostTables...";
inline constexpr const char* ErrorPrefix = "ERROR: ";
inline constexpr const char* FileNotFoundStart = "ERROR: File ";
inline constexpr const char* FileNotFoundEnd = " not found!";
// Around the full path of an output name that is the archive being read.
inline constexpr const char* OutputIsArchiveStart = "The output file \"";
inline constexpr const char* OutputIsArchiveEnd = "\" is the archive itself; writing it would replace the archive.";
inline constexpr const char* TablesOutsidePrefix =
    "ERROR: The archive's tables do not lie in front of its entry data, so it cannot be rebuilt.";

}  // namespace kestrin::anvil::messages
