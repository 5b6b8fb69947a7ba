#pragma once

// The messages of the errors the archive engine raises; whoever reports one writes "ERROR: " in
// front of it.
namespace kestrin::anvil::messages {

inline constexpr const char* TablesPastEnd = "The archive's tables run past its end.";
inline constexpr const char* RecordsPastEnd = "The archive's entry records run past its end.";
inline constexpr const char* NameNotUtf8 = "An entry name in the archive is not valid UTF-8.";
// Around the full path of an output name that is the archive being read.
inline constexpr const char* OutputIsArchiveStart = "The output file \"";
inline constexpr const char* OutputIsArchiveEnd = "\" is the archive itself; writing it would replace the archive.";
inline constexpr const char* TablesOutsidePrefix =
    "The archive's tables do not lie in front of its entry data, so it cannot be rebuilt.";
// Around the path of an exported file too large for an entry's 32-bit size fields.
inline constexpr const char* FileTooLargeStart = "The file ";
inline constexpr const char* FileTooLargeEnd = " is too large for the archive: an entry holds less than 2 GiB.";

}  // namespace kestrin::anvil::messages
