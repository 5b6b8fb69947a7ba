#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "fixtures/bytes.h"

namespace kestrin::test {

struct FilePiece {
    int64_t offset;
    Bytes bytes;
};

// Writes a new file of `size` bytes holding `pieces` at their offsets and zeros everywhere else,
// the zeros left unstored: a test of an archive beyond 4 GiB then takes a few kilobytes of disk.
// False, with the file removed, when the file system would store them.
bool WriteSparseFile(const std::filesystem::path& path, int64_t size, const std::vector<FilePiece>& pieces);

}  // namespace kestrin::test
