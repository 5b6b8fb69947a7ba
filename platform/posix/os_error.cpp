/*
 * Moves error codes between errno and the platform's types: errno's message becomes a
 * FileFailure's reason, and each OsRefusal sets a matching errno.
 */
#include <cerrno>
#include <cstring>

#include "platform/os_error.h"

namespace kestrin::platform {

FileFailure LastOsFailure() {
    FileFailure failure;
    failure.reason = std::strerror(errno);
    return failure;
}

void SetLastOsError(OsRefusal refusal) {
    switch (refusal) {
        case OsRefusal::IsAFolder: errno = EISDIR; return;
        case OsRefusal::NotAFolder: errno = ENOTDIR; return;
        case OsRefusal::NotAFile: errno = EINVAL; return;
    }
}

}  // namespace kestrin::platform
