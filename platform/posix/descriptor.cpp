#include "platform/posix/descriptor.h"

#include <unistd.h>

#include <array>
#include <cerrno>

namespace kestrin::platform::posix {

void WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string ReadAll(int descriptor) {
    std::string bytes;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t done = ::read(descriptor, buffer.data(), buffer.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return bytes;
        bytes.append(buffer.data(), static_cast<std::size_t>(done));
    }
}

}  // namespace kestrin::platform::posix
