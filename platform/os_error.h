#pragma once

#include "platform/error.h"

namespace kestrin::platform {

// The error of the OS call that just failed on this thread, in the OS's words.
FileFailure LastOsFailure();

// Sets the error that LastOsFailure reports, for a refusal Kestrin decides itself in the OS's
// own terms (a folder where a file must go, a file where a folder must go).
enum class OsRefusal { IsAFolder, NotAFolder, NotAFile };
void SetLastOsError(OsRefusal refusal);

}  // namespace kestrin::platform
