#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "anvil/versions.h"

// The one place that maps an archive version to its archive class.
namespace kestrin::front {

// The current archive object, of the class of its version; empty outside a run.
using ForgeObject = anvil::ForgeVersions::Apply<std::variant, std::monostate>;

extern ForgeObject Forge;
extern int32_t ForgeVersion;  // read by the last OpenForge

// Reads the archive version at byte 9 and creates the archive object of that version. False,
// after printing why, when no object results; a file that cannot be opened, or is too short to
// hold a version, raises Error.
bool OpenForge(const std::string& FileName);

// The result of the archive object's ExportAll or ImportAll: false or nothing when it printed a
// failure.
bool ExportForge(const std::string& Folder, bool ShowLog);
std::optional<anvil::TImportAccount> ImportForge(const std::string& Folder, bool ShowLog);
void FreeForge();

// The folder with "/" turned into "\" and a trailing "\", created with its parents.
std::string PrepareFolder(const std::string& Folder);

}  // namespace kestrin::front
