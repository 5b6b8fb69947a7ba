/*
 * Gives tests a scratch folder and whole-file byte helpers. TempFolder makes a uniquely named
 * folder under the system temporary folder and deletes it, with its contents, when destroyed. The
 * free functions read and write files as bytes, list a folder's names and build patterned byte
 * data.
 */
#include "tests/support/temp_folder.h"

#include <algorithm>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace kestrin::test {

// A random name, taken only when create_directory makes the folder itself: one that exists
// already (another test program's) is never shared.
TempFolder::TempFolder() {
    const auto base = std::filesystem::temp_directory_path();
    std::random_device random;
    // Each name comes from a fresh random draw. create_directory returns false for a name that
    // exists, so a clash just draws again, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = base / ("kestrin-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    // The error_code overload never throws, so the destructor survives a folder that is locked or
    // already gone.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Bytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checking after the write catches a failed open as well as a short write, since writing to a
    // failed stream leaves it failed.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder)) names.push_back(item.path().filename().string());
    // directory_iterator's order is unspecified, and sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

Bytes CountingBytes(std::size_t count, uint8_t first) {
    Bytes bytes(count);
    // The cast wraps the sum, so first 250 with count 8 gives FA FB FC FD FE FF 00 01.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

}  // namespace kestrin::test
