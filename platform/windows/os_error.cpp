#include "platform/os_error.h"
#include "platform/windows/native.h"

namespace kestrin::platform {

// Wine words a sharing violation "Sharing violation.", which names neither the file nor the
// other program: the front end says what it means.
FileFailure LastOsFailure() {
    const DWORD error = ::GetLastError();
    FileFailure failure;
    failure.reason = win::SystemMessage(error);
    failure.heldByAnotherProgram = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    return failure;
}

void SetLastOsError(OsRefusal refusal) {
    switch (refusal) {
        case OsRefusal::IsAFolder: ::SetLastError(ERROR_ACCESS_DENIED); return;
        case OsRefusal::NotAFolder: ::SetLastError(ERROR_DIRECTORY); return;
        case OsRefusal::NotAFile: ::SetLastError(ERROR_INVALID_FUNCTION); return;
    }
}

}  // namespace kestrin::platform
