/*
 * Opens an archive by reading only as much of its main header as names the version, then hands the
 * open file and that header to the layout reader chosen for the version. Every later query, walk,
 * export and rebuild goes through that reader. ReadEntry alone reads data itself, from the
 * reader's file at the entry's offset. RebuiltArchive holds the pending output and points at the
 * source stream until PutInPlace commits it.
 */
#include "anvil/archive.h"

#include <utility>

#include "anvil/layout_archive.h"
#include "platform/filesystem.h"
#include "streams/pending_file.h"

namespace kestrin::anvil {

namespace {

// Only the version must be there to choose the layout; the layout's reader checks the rest.
MainHeader ReadMainHeader(FileStream& file) {
    const auto header = ReadRecordAt<MainHeader>(file, 0);
    // The position after the read shows how far the file reached; a file ending before the last
    // byte of the version field has no version to choose by.
    if (file.Position() < static_cast<int64_t>(offsetof(MainHeader, version) + sizeof header.version))
        throw ArchiveError(ArchiveFault::HeadersPastEnd);
    return header;
}

}  // namespace

Archive Archive::Open(const std::string& path) {
    FileStream file(path, FileStream::Mode::OpenRead);
    const MainHeader mainHeader = ReadMainHeader(file);
    const int32_t version = mainHeader.version;
    std::unique_ptr<ArchiveReader> reader;
    // Select runs the callback only for a layout that reads this version; when none does, reader
    // stays empty and the check below raises.
    ArchiveLayouts::Select(version, [&](auto layout) {
        // The file is moved into the reader, which owns it from here on.
        reader = std::make_unique<LayoutArchive<typename decltype(layout)::type>>(std::move(file), mainHeader);
    });
    if (!reader) throw ArchiveError::UnsupportedVersion(version);
    return Archive(std::move(reader));
}

Archive::Archive(std::unique_ptr<ArchiveReader> reader) : reader_(std::move(reader)) {}
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
Archive::~Archive() = default;

int32_t Archive::Version() const { return reader_->Version(); }

int32_t Archive::EntryCount() const { return reader_->EntryCount(); }

EntryRange Archive::Entries() { return EntryRange(reader_->Entries()); }

std::vector<uint8_t> Archive::ReadEntry(const Entry& entry) {
    // The entry's size was checked not negative when it was read, so the cast gives its byte
    // count.
    std::vector<uint8_t> data(static_cast<std::size_t>(entry.size));
    FileStream& file = reader_->File();
    file.SetPosition(entry.dataOffset);
    file.ReadExact(data.data(), entry.size);
    return data;
}

void Archive::Export(const std::string& folder, Progress& progress, const EntryChoice& chosen) {
    reader_->Export(folder, progress, chosen);
}

RebuiltArchive Archive::Rebuild(const std::string& folder, const std::string& target, Progress& progress) {
    return reader_->Rebuild(folder, target, progress);
}

// Only a pointer to the source is kept, so the source stream must outlive this object.
RebuiltArchive::RebuiltArchive(std::unique_ptr<PendingFile> file, const FileStream& source, ImportAccount account)
    : file_(std::move(file)), source_(&source), account_(std::move(account)) {}
RebuiltArchive::RebuiltArchive(RebuiltArchive&&) noexcept = default;
RebuiltArchive::~RebuiltArchive() = default;

void RebuiltArchive::PutInPlace() {
    // The name was looked at before the rebuild began; whatever stands there now, the archive
    // being read keeps its name.
    if (!file_->Commit(source_))
        throw ArchiveError(ArchiveFault::OutputIsArchive, std::nullopt, platform::FullPath(file_->Stream().Path()));
}

}  // namespace kestrin::anvil
