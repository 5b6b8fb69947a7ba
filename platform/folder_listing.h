#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin::platform {

// What stands at a name in a folder.
enum class ItemKind {
    File,  // a regular file
    Folder,
    Link,   // a symbolic link or another reparse point, never followed
    Other,  // a named pipe, a device or a socket
};

// The names in a folder, one after the other, "." and ".." left out, in the order the OS gives.
class FolderListing {
public:
    // Raises the ReadFolder FileError when the folder cannot be listed or the path names no folder.
    explicit FolderListing(const std::string& folder);
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;
    ~FolderListing();

    struct Item {
        std::string name;
        ItemKind kind;
    };

    // The next name and what stands there; nothing after the last. A failure while listing raises
    // the error above.
    std::optional<Item> Next();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Whether the OS takes the two names in one folder for the same: byte for byte on POSIX, without
// regard to case on Windows.
bool SameFileName(std::string_view one, std::string_view other);

// A 64-bit hash of a name as the OS compares names: names the OS takes for the same hash alike.
uint64_t FileNameHash(std::string_view name);

}  // namespace kestrin::platform
