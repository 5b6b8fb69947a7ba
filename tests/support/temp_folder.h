#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::test {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the OS's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` inside the folder, as a text Kestrin takes.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

Bytes ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes);

// The names in a folder, sorted: a file left behind shows here.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

// 00 01 02 ... FF 00 01 ...: a shifted byte shows at once.
Bytes CountingBytes(std::size_t count, uint8_t first = 0);

}  // namespace kestrin::test
