#include "PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

#include "Descriptor.h"

namespace skimora {

namespace {

// Where a file's size tells nothing (those of /proc say 0), it is read in pieces of this
// size, growing.
constexpr std::size_t kFirstPiece = 64 * 1024;

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) {
        return FileKind::Plain;
    }
    if (S_ISDIR(mode)) {
        return FileKind::Folder;
    }
    if (S_ISFIFO(mode)) {
        return FileKind::Pipe;
    }
    if (S_ISSOCK(mode)) {
        return FileKind::Socket;
    }
    return FileKind::Device;
}

PlainFileRead failed(int err) {
    PlainFileRead r;
    r.outcome = PlainFileRead::Outcome::Failed;
    r.error = err;
    return r;
}

PlainFileRead tooLarge(std::uint64_t size) {
    PlainFileRead r;
    r.outcome = PlainFileRead::Outcome::TooLarge;
    r.size = size;
    return r;
}

}  // namespace

const char* kindName(FileKind kind) {
    switch (kind) {
        case FileKind::Plain:
            break;
        case FileKind::Folder:
            return "a folder";
        case FileKind::Pipe:
            return "a pipe";
        case FileKind::Socket:
            return "a socket";
        case FileKind::Device:
            return "a device";
    }
    return "a file";
}

PlainFileRead readPlainFile(const std::string& path, std::uint64_t limit, OverLimit over) {
    // Our own open and read rather than QFile's: opening a pipe must not wait for its writer
    // (O_NONBLOCK), and what was opened is judged by fstat before a byte is read.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        return failed(errno);
    }
    struct stat st {};
    if (::fstat(file.get(), &st) != 0) {
        return failed(errno);
    }
    if (const FileKind kind = kindOf(st.st_mode); kind != FileKind::Plain) {
        PlainFileRead r;
        r.outcome = PlainFileRead::Outcome::NotPlain;
        r.kind = kind;
        return r;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (over == OverLimit::Refuse && size > limit) {
        return tooLarge(size);
    }
    // A file that grows while it is read is read up to one byte past a limit that refuses it.
    const std::uint64_t most = over == OverLimit::Refuse ? limit + 1 : limit;
    PlainFileRead r;
    std::size_t length = 0;
    try {
        // Room for one byte more than the size, so that the read that finds the end needs no
        // growth.
        std::size_t room =
            static_cast<std::size_t>(std::min(size > 0 ? size + 1 : kFirstPiece, most));
        r.bytes.resize(room);
        for (;;) {
            if (length == room) {
                if (length >= most) {
                    break;
                }
                room = static_cast<std::size_t>(std::min<std::uint64_t>(room * 2, most));
                r.bytes.resize(room);
            }
            const ssize_t n = ::read(file.get(), r.bytes.data() + length, room - length);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return failed(errno);
            }
            if (n == 0) {
                break;
            }
            length += static_cast<std::size_t>(n);
        }
    } catch (const std::bad_alloc&) {
        return failed(ENOMEM);
    } catch (const std::length_error&) {
        return failed(ENOMEM);
    }
    if (over == OverLimit::Refuse && length > limit) {
        return tooLarge(length);
    }
    r.bytes.resize(length);
    r.outcome = PlainFileRead::Outcome::Read;
    return r;
}

}  // namespace skimora
