#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "platform/error.h"

namespace kestrin::anvil {

// What is wrong with an archive, or with what a run would make of it.
enum class ArchiveFault {
    HeadersPastEnd,        // the main header, the header or the first file-data block
    TablesPastEnd,         // the first block's index or name table
    SecondBlockPastEnd,    // a chained second block that a rebuild carries, or its tables
    RecordPastEnd,         // an entry's raw record (versions 25 and 26)
    NameNotUtf8,           // an entry's stored name
    NegativeSize,          // an entry's size
    DataPastEnd,           // an entry's data
    DataExceedsArchive,    // the entries' data together, from this entry on: they overlap
    TablesOutsidePrefix,   // the tables lie where a rebuild writes entries: it cannot start
    OutputIsArchive,       // an output file's name is the archive itself
    FileTooLargeForEntry,  // an exported file holds 2 GiB or more
    UnsupportedVersion,    // no layout reads the archive's version
};

// The entry an ArchiveError is about: its index, and its name as exported ("<i>-<name>.data"),
// or none where its name is what is wrong.
struct FaultyEntry {
    int32_t index = 0;
    std::string exportedName;
};

// A fault of an archive, or of the files a run takes, with the entry or the file it concerns.
class ArchiveError : public Error {
public:
    explicit ArchiveError(ArchiveFault fault, std::optional<FaultyEntry> entry = std::nullopt, std::string path = {})
        : Error("archive fault"), fault_(fault), entry_(std::move(entry)), path_(std::move(path)) {}

    static ArchiveError UnsupportedVersion(int32_t version) {
        ArchiveError error(ArchiveFault::UnsupportedVersion);
        error.version_ = version;
        return error;
    }

    ArchiveFault Fault() const { return fault_; }
    // The version read (UnsupportedVersion).
    int32_t Version() const { return version_; }
    const std::optional<FaultyEntry>& Entry() const { return entry_; }
    // The full path of the file concerned (OutputIsArchive, FileTooLargeForEntry).
    const std::string& Path() const { return path_; }

private:
    ArchiveFault fault_;
    std::optional<FaultyEntry> entry_;
    std::string path_;
    int32_t version_ = 0;
};

// A rebuild that cannot even start: the rebuilt archive's name is taken by a folder or by the
// archive itself, or the tables lie where the rebuild would overwrite entries. Nothing is
// written. Carries the error that stopped it.
class CannotRebuild : public Error {
public:
    explicit CannotRebuild(std::exception_ptr cause) : Error("cannot rebuild"), cause_(std::move(cause)) {}

    [[noreturn]] void RethrowCause() const { std::rethrow_exception(cause_); }

private:
    std::exception_ptr cause_;
};

}  // namespace kestrin::anvil
