/*
 * Moves bytes through a descriptor, retrying any call that a signal cuts short (EINTR) and
 * otherwise stopping at the first end or failure.
 */
#include "platform/posix/descriptor.h"

#include <unistd.h>

#include <array>
#include <cerrno>

namespace kestrin::platform::posix {

std::size_t WriteAll(int descriptor, std::string_view bytes) {
    std::size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + total, bytes.size() - total);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        total += static_cast<std::size_t>(written);
    }
    return total;
}

std::string ReadAll(int descriptor) {
    std::string bytes;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t done = ::read(descriptor, buffer.data(), buffer.size());
        if (done < 0 && errno == EINTR) continue;
        // End of input and a failure alike return the bytes read so far, so an empty result does
        // not tell them apart.
        if (done <= 0) return bytes;
        bytes.append(buffer.data(), static_cast<std::size_t>(done));
    }
}

}  // namespace kestrin::platform::posix
