#pragma once

namespace kestrin::front {

// Turns the run values into one action: the export run, the import run, the usage text, or an
// argument error followed by the usage text. Every error raised during a run ends it here, as
// one "ERROR: " line.
void DispatchOption();

}  // namespace kestrin::front
