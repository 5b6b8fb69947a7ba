#pragma once

#include <string>

namespace kestrin::test {

// The failures the tests provoke whose reason text comes from the OS.
enum class OsFailure {
    MissingFolder,  // a path through a folder that does not exist
    FolderAsFile,   // a folder opened or created as a file
    FileAsFolder,   // a file listed as a folder
};

constexpr OsFailure OsFailures[] = {OsFailure::MissingFolder, OsFailure::FolderAsFile, OsFailure::FileAsFolder};

// The OS's own text for the failure, as the platform layer ends its messages with it.
std::string OsFailureText(OsFailure failure);

}  // namespace kestrin::test
