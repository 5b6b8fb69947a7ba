#pragma once

namespace kestrin::front {

// The export and import runs: each frames one operation on the archive ForgeFile and the folder
// OutputFolder with its console lines.
void ExportFiles();
void ImportFiles();

}  // namespace kestrin::front
