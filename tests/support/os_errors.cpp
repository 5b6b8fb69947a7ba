#include "tests/support/os_errors.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace kestrin::test {

#ifdef _WIN32

namespace {

// Read through the ANSI API, apart from the wide one the platform layer uses.
std::string SystemText(DWORD error) {
    char buffer[512];
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                          buffer, sizeof buffer, nullptr);
    std::string text(buffer, length);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

std::string OsFailureText(OsFailure failure) {
    switch (failure) {
        case OsFailure::MissingFolder: return SystemText(ERROR_PATH_NOT_FOUND);
        // Windows refuses a folder as a file, unless it is opened for backup, by denying access.
        case OsFailure::FolderAsFile: return SystemText(ERROR_ACCESS_DENIED);
        case OsFailure::FileAsFolder: return SystemText(ERROR_DIRECTORY);
    }
    return {};
}

#else

std::string OsFailureText(OsFailure failure) {
    switch (failure) {
        case OsFailure::MissingFolder: return std::strerror(ENOENT);
        case OsFailure::FolderAsFile: return std::strerror(EISDIR);
        case OsFailure::FileAsFolder: return std::strerror(ENOTDIR);
    }
    return {};
}

#endif

}  // namespace kestrin::test
