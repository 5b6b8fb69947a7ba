#pragma once

// What the fuzz harnesses share: a scratch folder, the archive version an input picks, and the
// input layout of the rebuild harness.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "anvil/archive.h"
#include "fixtures/temp_folder.h"

namespace kestrin::fuzz {

using test::Bytes;

// The export writes one file per entry and the rebuild probes one file per entry: an input of
// many small entries would spend every run on the file system without reaching new code, so
// those harnesses stop after reading archives with more entries than this.
inline constexpr std::size_t MaxEntriesWritten = 256;

// The input as the archive a harness reads: its version byte at offset 9 taken modulo 5 and
// written as a version read, so that every byte value reaches one of the five layouts and a real
// archive of version 25 to 29 reaches its own.
Bytes ArchiveOf(const uint8_t* data, std::size_t size);

// A folder for one process's runs; every run starts it empty.
class Scratch {
public:
    // Empties the folder and writes `archive` into it as "game.forge".
    void Reset(const Bytes& archive);

    std::string Archive() const { return folder_ / "game.forge"; }
    // The folder the export writes to and the rebuild reads from, with its trailing separator.
    std::string Exported() const { return folder_ / "exported/"; }
    std::string Path(const std::string& name) const { return folder_ / name; }

private:
    test::TempFolder folder_;
};

// One process-wide scratch folder, removed when the process exits.
Scratch& TheScratch();

// Opens the archive at `path`; empty when the reader refuses it (a refusal is an expected outcome).
std::optional<anvil::Archive> OpenQuietly(const std::string& path);

// Takes every report of an export or a rebuild and shows none.
class QuietProgress final : public anvil::Progress {
public:
    void EntryStarts(const anvil::Entry&) override {}
    void CopyStarts(int64_t) override {}
    void Copied(int64_t) override {}
    void SecondBlockStarts() override {}
};

// The rebuild harness's input: a count byte (modulo 4) of exported files, each as an entry
// byte (its low 7 bits pick the entry modulo the entry count, bit 7 puts a folder in the file's
// place), a 16-bit little-endian length (modulo 4097) and that many bytes; the rest is the
// archive.
struct ExportedFile {
    uint8_t entry = 0;
    bool asFolder = false;
    Bytes content;
};

struct RebuildInput {
    std::vector<ExportedFile> files;
    const uint8_t* archive = nullptr;
    std::size_t archiveSize = 0;
};

RebuildInput SplitRebuildInput(const uint8_t* data, std::size_t size);
Bytes JoinRebuildInput(const std::vector<ExportedFile>& files, const Bytes& archive);

// Aborts, which the fuzzer records as a finding, when `holds` is false.
void Require(bool holds, const char* what);

}  // namespace kestrin::fuzz
