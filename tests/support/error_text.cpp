/*
 * Turns an Error into the plain text the tests compare against. A FileError becomes its action,
 * its quoted path and its reason. An ArchiveError becomes its fault name with any entry index and
 * name, path and unsupported version. A CannotRebuild is described by its rethrown cause, and any
 * other error by what().
 */
#include "tests/support/error_text.h"

namespace kestrin::test {

namespace {

const char* ActionText(FileAction action) {
    switch (action) {
        case FileAction::Open: return "Cannot open file";
        case FileAction::Create: return "Cannot create file";
        case FileAction::Read: return "Cannot read";
        case FileAction::Write: return "Cannot write";
        case FileAction::ReadFolder: return "Cannot read the folder";
        case FileAction::CreateFolder: return "Cannot create the folder";
    }
    // This fallback is reached only by a value outside the listed enumerators.
    return "?";
}

const char* FaultText(anvil::ArchiveFault fault) {
    using anvil::ArchiveFault;
    switch (fault) {
        case ArchiveFault::HeadersPastEnd: return "HeadersPastEnd";
        case ArchiveFault::TablesPastEnd: return "TablesPastEnd";
        case ArchiveFault::SecondBlockPastEnd: return "SecondBlockPastEnd";
        case ArchiveFault::RecordPastEnd: return "RecordPastEnd";
        case ArchiveFault::NameNotUtf8: return "NameNotUtf8";
        case ArchiveFault::NegativeSize: return "NegativeSize";
        case ArchiveFault::DataPastEnd: return "DataPastEnd";
        case ArchiveFault::DataExceedsArchive: return "DataExceedsArchive";
        case ArchiveFault::TablesOutsidePrefix: return "TablesOutsidePrefix";
        case ArchiveFault::OutputIsArchive: return "OutputIsArchive";
        case ArchiveFault::FileTooLargeForEntry: return "FileTooLargeForEntry";
        case ArchiveFault::UnsupportedVersion: return "UnsupportedVersion";
    }
    return "?";
}

}  // namespace

std::string EndsAt(int64_t position) { return "ends at " + std::to_string(position); }

std::string Described(const Error& error) {
    if (const auto* file = dynamic_cast<const FileError*>(&error)) {
        const auto& failure = file->Failure();
        // A known end position takes precedence over the held-by-another-program flag, and either
        // takes precedence over the free-text reason.
        const std::string reason = failure.endsAt                 ? EndsAt(*failure.endsAt)
                                   : failure.heldByAnotherProgram ? "held by another program"
                                                                  : failure.reason;
        return std::string(ActionText(file->Action())) + " \"" + file->Path() + "\". " + reason;
    }
    if (const auto* archive = dynamic_cast<const anvil::ArchiveError*>(&error)) {
        std::string text = FaultText(archive->Fault());
        if (const auto& entry = archive->Entry()) {
            text += " entry " + std::to_string(entry->index);
            // The exported name is added only when it is not empty, after the entry index.
            if (!entry->exportedName.empty()) text += " (" + entry->exportedName + ")";
        }
        if (!archive->Path().empty()) text += " \"" + archive->Path() + "\"";
        // Only an unsupported-version fault carries the version number into the text.
        if (archive->Fault() == anvil::ArchiveFault::UnsupportedVersion)
            text += " " + std::to_string(archive->Version());
        return text;
    }
    if (const auto* rebuild = dynamic_cast<const anvil::CannotRebuild*>(&error)) {
        try {
            // The stored cause is rethrown so that, when it is an Error, it can be caught and
            // described in its own words, recursively.
            rebuild->RethrowCause();
        } catch (const Error& cause) {
            return Described(cause);
        }
    }
    return error.what();
}

}  // namespace kestrin::test
