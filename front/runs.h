#pragma once

namespace kestrin::front {

// The export and import runs: each frames one operation on the archive ForgeFile and the folder
// OutputFolder with its console lines. True when the run did its work without an "ERROR: " line.
bool ExportFiles();
bool ImportFiles();

}  // namespace kestrin::front
