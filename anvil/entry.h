#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrin::anvil {

// One entry of an archive, as the reader finds it.
struct Entry {
    int32_t index = 0;
    std::string storedName;  // as the archive stores it, UTF-8
    std::string name;        // "<index>-<sanitised stored name>", unique within the archive
    int64_t dataOffset = 0;  // absolute offset of the entry data
    int32_t size = 0;        // length of the entry data
};

// An export writes entry i as the file <name>.data, and an import looks for that name.
inline constexpr std::string_view DataExtension = ".data";

inline std::string ExportedFileName(std::string_view entryName) { return std::string(entryName).append(DataExtension); }

}  // namespace kestrin::anvil
