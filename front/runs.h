#pragma once

#include "front/dispatch.h"

namespace kestrin::front {

// The export, import and list runs: each frames one operation on the archive and the folder of
// the run values with its console lines. A failure raises Error, which the dispatcher reports.
Outcome ExportRun(const RunValues& values);
Outcome ImportRun(const RunValues& values);
Outcome ListRun(const RunValues& values);

}  // namespace kestrin::front
