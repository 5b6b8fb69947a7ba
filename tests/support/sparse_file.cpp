/*
 * Creates a file of a given size whose zeros stay unstored, writes the given pieces into it, and
 * reports whether the file system kept it sparse. A File class per OS offers the same four steps:
 * create (truncating), resize, write at an offset, and report how many bytes are allocated.
 * WriteSparseFile sizes the file and measures its allocation before writing any piece; a file
 * system storing the zeros is caught there, and the file is removed with false returned.
 */
#include "tests/support/sparse_file.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrin::test {

namespace {

// More than this on disk for a file of gigabytes means the zeros were stored.
constexpr int64_t MostStored = int64_t{64} << 20;

#ifdef _WIN32

// A file holds unstored zeros on Windows only when it is marked sparse.
class File {
public:
    // No sharing, and CREATE_ALWAYS truncates an existing file; the sparse request's result is not
    // checked, as StoredSize later shows whether it took effect.
    explicit File(const std::filesystem::path& path)
        : handle_(
              ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (handle_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path.string());
        DWORD returned = 0;
        ::DeviceIoControl(handle_, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { ::CloseHandle(handle_); }

    // Moves the file pointer to `size` and ends the file there, growing or shrinking it.
    bool Resize(int64_t size) {
        LARGE_INTEGER end{};
        end.QuadPart = size;
        return ::SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle_);
    }

    void Write(const FilePiece& piece) {
        OVERLAPPED at{};
        // The offset is split into the OVERLAPPED halves so pieces beyond 4 GiB land in place:
        // offset 0x100000010 gives Offset 0x10 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(static_cast<uint64_t>(piece.offset));
        at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(piece.offset) >> 32);
        DWORD written = 0;
        if (!::WriteFile(handle_, piece.bytes.data(), static_cast<DWORD>(piece.bytes.size()), &written, &at) ||
            written != piece.bytes.size())
            throw std::runtime_error("cannot write a piece of a sparse file");
    }

    int64_t StoredSize() const {
        FILE_STANDARD_INFO information{};
        if (!::GetFileInformationByHandleEx(handle_, FileStandardInfo, &information, sizeof information)) return 0;
        // The bytes the volume has allocated, not the file's length.
        return information.AllocationSize.QuadPart;
    }

private:
    HANDLE handle_;
};

#else

class File {
public:
    explicit File(const std::filesystem::path& path)
        : descriptor_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
        if (descriptor_ < 0) throw std::runtime_error("cannot create " + path.string());
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { ::close(descriptor_); }

    bool Resize(int64_t size) { return ::ftruncate(descriptor_, static_cast<off_t>(size)) == 0; }

    // Continues after short writes, advancing the buffer and the file offset together by what was
    // written; 0 or -1 throws.
    void Write(const FilePiece& piece) {
        std::size_t done = 0;
        while (done < piece.bytes.size()) {
            const ssize_t written = ::pwrite(descriptor_, piece.bytes.data() + done, piece.bytes.size() - done,
                                             static_cast<off_t>(piece.offset + static_cast<int64_t>(done)));
            if (written <= 0) throw std::runtime_error("cannot write a piece of a sparse file");
            done += static_cast<std::size_t>(written);
        }
    }

    int64_t StoredSize() const {
        struct stat status {};
        if (::fstat(descriptor_, &status) != 0) return 0;
        // st_blocks counts 512-byte units whatever the file system's block size, so the product is
        // the allocated bytes.
        return static_cast<int64_t>(status.st_blocks) * 512;
    }

private:
    int descriptor_;
};

#endif

}  // namespace

bool WriteSparseFile(const std::filesystem::path& path, int64_t size, const std::vector<FilePiece>& pieces) {
    bool sparse = false;
    {
        File file(path);
        // Sized first, while it holds nothing: a file system that stores the zeros shows it here,
        // before gigabytes are written.
        sparse = file.Resize(size) && file.StoredSize() <= MostStored;
        // Pieces are written only into a file that passed the check.
        if (sparse)
            for (const auto& piece : pieces) file.Write(piece);
    }
    // The File's scope has ended, so its handle is closed before removal, which Windows requires.
    if (!sparse) std::filesystem::remove(path);
    return sparse;
}

}  // namespace kestrin::test
