#include "ShowCommandRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "CoreText.h"
#include "Descriptor.h"
#include "OutputFormats.h"
#include "ResultListFile.h"
#include "ResultListFormat.h"

namespace skimora::cli {

namespace {

[[noreturn]] void refuse(const std::string& why) {
    throw ResultListError(why);
}

std::string cannotBeRead(int error) {
    return std::string("cannot be read: ") + std::strerror(error);
}

// A list from a stream (standard input, a pipe), read to its end: at most as large as a list
// file that is loaded, since a stream, unlike a file, tells no size first. The grid keeps the
// bytes read, as it keeps a file's.
void readStream(int fd, ResultGrid& grid) {
    std::string bytes;
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size()) {
            // Room for one byte past the bound, so that a stream beyond it is seen to be.
            if (length > kMaxListFileBytes) {
                refuse("Result list too large: more than " +
                       std::to_string(kMaxListFileBytes >> 20) + " MiB");
            }
            try {
                bytes.resize(std::min<std::size_t>(std::max<std::size_t>(length * 2, 64 * 1024),
                                                   kMaxListFileBytes + 1));
            } catch (const std::bad_alloc&) {
                refuse(cannotBeRead(ENOMEM));
            }
        }
        const ssize_t n = ::read(fd, bytes.data() + length, bytes.size() - length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            refuse(cannotBeRead(errno));
        }
        if (n == 0) {
            break;
        }
        length += std::size_t(n);
    }
    bytes.resize(length);
    ResultListLayout list = layoutResultList(bytes);
    grid.adopt(std::move(bytes), std::move(list.cells));
}

// The list at a path, named for what stands there when it holds none. A pipe named by its path
// (a FIFO, or a shell's <(...)) is opened as a shell opens one, waiting for its writer, and
// read as standard input is; a plain file is read as File > Open reads it.
void readNamedList(const QString& file, ResultGrid& grid) {
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        refuse(errno == ENOENT || errno == ENOTDIR ? fileErrorText(errno) : cannotBeRead(errno));
    }
    if (S_ISDIR(st.st_mode)) {
        refuse("a folder, not a result list file");
    }
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        refuse("a device, not a result list file");
    }
    if (S_ISSOCK(st.st_mode)) {
        refuse("a socket, not a result list file");
    }
    if (S_ISFIFO(st.st_mode)) {
        const Descriptor pipe(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        struct stat opened {};
        if (pipe.get() < 0 || ::fstat(pipe.get(), &opened) != 0) {
            refuse(cannotBeRead(errno));
        }
        if (!S_ISFIFO(opened.st_mode)) {
            refuse("replaced while it was opened");
        }
        readStream(pipe.get(), grid);
        return;
    }
    // File > Open's words for a file that may not be read ("File access denied") would not
    // tell it from a folder.
    if (const Descriptor probe(
            ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        probe.get() < 0) {
        refuse(errno == ENOENT ? fileErrorText(errno) : cannotBeRead(errno));
    }
    readResultList(path.toStdString(), grid);
}

// File > Open's message, said plainly where it tells a person little: a text whose counts are
// not numbers is no result list at all.
QString explained(const std::string& message) {
    if (message == kInvalidNumber) {
        return QStringLiteral(
            "not a result list: it does not begin with a column count and a "
            "row count");
    }
    return fromCoreText(message);
}

}  // namespace

int runShowCommand(const ShowCommand& command, const Console& io) {
    const bool fromInput = command.file == QLatin1String("-");
    ResultGrid grid;
    try {
        if (fromInput) {
            readStream(fileno(io.in), grid);
        } else {
            readNamedList(command.file, grid);
        }
    } catch (const ResultListError& e) {
        complain(io, (fromInput ? QStringLiteral("standard input") : command.file) +
                         QStringLiteral(": ") + explained(e.what()));
        return 1;
    }
    OutputStream out(io.out, io.outClosed);
    ListPrinter printer(*command.format, out);
    if (!printer.finish(grid, nullptr)) {
        complain(io, QStringLiteral("cannot write the list to standard output: ") + out.failure());
        return 1;
    }
    return 0;
}

}  // namespace skimora::cli
