/*
 * Words each error that ends a run, choosing the text by the error's dynamic type. File errors
 * name the action, the quoted path and a reason. Archive errors name their fault and, where known,
 * the entry. A CannotRebuild is worded by its cause, which is rethrown and caught here.
 * Out-of-memory gets a fixed text, and any other exception its what().
 */
#include "front/messages.h"

#include <new>

#include "anvil/archive_error.h"
#include "front/texts.h"
#include "platform/error.h"

namespace kestrin::front {

namespace {

using anvil::ArchiveFault;

const char* Doing(FileAction action) {
    switch (action) {
        case FileAction::Open: return "Cannot open file";
        case FileAction::Create: return "Cannot create file";
        case FileAction::Read: return "Cannot read";
        case FileAction::Write: return "Cannot write";
        case FileAction::ReadFolder: return "Cannot read the folder";
        case FileAction::CreateFolder: return "Cannot create the folder";
    }
    // Reached only for an action outside the listed ones.
    return "Cannot use";
}

std::string Why(const FileFailure& failure) {
    // A read that stopped short is worded from its byte count, ahead of the OS's own reason. For
    // example, endsAt 1024 gives "The file ends at byte 1024, before the bytes asked for."
    if (failure.endsAt)
        return "The file ends at byte " + std::to_string(*failure.endsAt) + ", before the bytes asked for.";
    // Wine's words for it name neither the file nor the other program.
    if (failure.heldByAnotherProgram) return "Another program has the file open.";
    return failure.reason;
}

// As in: Cannot write "/home/me/mods/1-a.data". No space left on device
std::string FileMessage(const FileError& error) {
    return std::string(Doing(error.Action())) + " \"" + error.Path() + "\". " + Why(error.Failure());
}

// As in: entry 1 (1-b.data)
std::string EntryText(const anvil::ArchiveError& error) {
    const auto& entry = error.Entry();
    // An error without an entry still reads as a sentence, as in "The size of an entry is
    // negative."
    if (!entry) return "an entry";
    std::string text = "entry " + std::to_string(entry->index);
    // The exported name is added only when the entry has one, giving "entry 1" or "entry 1
    // (1-b.data)".
    if (!entry->exportedName.empty()) text += " (" + entry->exportedName + ")";
    return text;
}

std::string ArchiveMessage(const anvil::ArchiveError& error) {
    switch (error.Fault()) {
        case ArchiveFault::HeadersPastEnd: return "The archive's headers run past its end.";
        case ArchiveFault::TablesPastEnd: return "The archive's tables run past its end.";
        case ArchiveFault::SecondBlockPastEnd:
            return "The archive's second file-data block or its tables run past its end.";
        case ArchiveFault::RecordPastEnd:
            return "The record of " + EntryText(error) + " runs past the end of the archive.";
        case ArchiveFault::NameNotUtf8:
            return "The name of " + EntryText(error) + " in the archive is not valid UTF-8.";
        case ArchiveFault::NegativeSize: return "The size of " + EntryText(error) + " is negative.";
        case ArchiveFault::DataPastEnd: return "The data of " + EntryText(error) + " runs past the end of the archive.";
        case ArchiveFault::DataExceedsArchive:
            return "The entries' data add up to more than the archive holds at " + EntryText(error) +
                   ": entries share their data.";
        case ArchiveFault::TablesOutsidePrefix:
            return "The archive's tables do not lie in front of its entry data, so it cannot be rebuilt.";
        case ArchiveFault::OutputIsArchive:
            return "The output file \"" + error.Path() +
                   "\" is the archive itself; writing it would replace the archive.";
        case ArchiveFault::UnsupportedVersion: return texts::UnsupportedVersion(error.Version());
        case ArchiveFault::FileTooLargeForEntry:
            return "The file " + error.Path() + " is too large for the archive: an entry holds less than 2 GiB.";
    }
    // Reached only for a fault outside the listed ones.
    return "The archive is damaged.";
}

}  // namespace

std::string ErrorMessage(const std::exception& error) {
    if (const auto* file = dynamic_cast<const FileError*>(&error)) return FileMessage(*file);
    if (const auto* archive = dynamic_cast<const anvil::ArchiveError*>(&error)) return ArchiveMessage(*archive);
    // The cause is rethrown inside a try so that the catch sees it by its own type. The recursive
    // call then words it as if it had ended the run itself.
    if (const auto* rebuild = dynamic_cast<const anvil::CannotRebuild*>(&error)) {
        try {
            rebuild->RethrowCause();
        } catch (const std::exception& cause) {
            return ErrorMessage(cause);
        }
    }
    // The text of std::bad_alloc's what() is left to the library, so a fixed text is used instead.
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return "Out of memory";
    return error.what();
}

}  // namespace kestrin::front
