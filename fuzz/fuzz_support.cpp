/*
 * Supports the fuzz harnesses. ArchiveOf forces a readable version into the input, and TheScratch
 * gives one folder that Reset empties before each run. OpenQuietly turns the reader's Error into
 * an empty result. SplitRebuildInput and JoinRebuildInput read and write the rebuild harness's
 * byte layout, and Require turns a broken check into an abort.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/error.h"

namespace kestrin::fuzz {

namespace fs = std::filesystem;

Bytes ArchiveOf(const uint8_t* data, std::size_t size) {
    Bytes archive(data, data + size);
    // The four bytes at offsets 9 to 12 must exist; a version byte of 7 becomes 25 + 7 % 5 = 27.
    if (size >= 13) test::PutInt32(archive, 9, 25 + data[9] % 5);
    return archive;
}

void Scratch::Reset(const Bytes& archive) {
    // Every item is removed, so no file from an earlier run is seen; "exported" is then made
    // again.
    for (const auto& item : fs::directory_iterator(folder_.Path())) fs::remove_all(item.path());
    fs::create_directory(folder_.Path() / "exported");
    test::WriteFileBytes(Archive(), archive);
}

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

std::optional<anvil::Archive> OpenQuietly(const std::string& path) {
    try {
        return anvil::Archive::Open(path);
    } catch (const Error&) {
        return std::nullopt;
    }
}

RebuildInput SplitRebuildInput(const uint8_t* data, std::size_t size) {
    RebuildInput input;
    std::size_t at = 0;
    // An empty input gives no files and an empty archive.
    const std::size_t count = size > 0 ? data[at++] % 4 : 0;
    // Reading stops once fewer than the three header bytes remain.
    for (std::size_t i = 0; i < count && size - at >= 3; ++i) {
        ExportedFile file;
        file.entry = data[at] & 0x7F;
        file.asFolder = (data[at] & 0x80) != 0;
        const auto stated = static_cast<std::size_t>(data[at + 1] | data[at + 2] << 8);
        // The length is clamped to what is left: a stated 5000 gives 5000 % 4097 = 903, and with
        // 10 bytes left it becomes 10.
        const std::size_t length = std::min(stated % 4097, size - at - 3);
        at += 3;
        file.content.assign(data + at, data + at + length);
        at += length;
        input.files.push_back(std::move(file));
    }
    input.archive = data + at;
    input.archiveSize = size - at;
    return input;
}

Bytes JoinRebuildInput(const std::vector<ExportedFile>& files, const Bytes& archive) {
    // The count, entry byte and little-endian length mirror the split, so a list of up to 3 files,
    // each under 4097 bytes, reads back the same.
    Bytes joined{static_cast<uint8_t>(files.size())};
    for (const auto& file : files) {
        joined.push_back(static_cast<uint8_t>(file.entry | (file.asFolder ? 0x80 : 0)));
        joined.push_back(static_cast<uint8_t>(file.content.size()));
        joined.push_back(static_cast<uint8_t>(file.content.size() >> 8));
        joined.insert(joined.end(), file.content.begin(), file.content.end());
    }
    joined.insert(joined.end(), archive.begin(), archive.end());
    return joined;
}

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "kestrin fuzz: %s\n", what);
    std::abort();
}

}  // namespace kestrin::fuzz
