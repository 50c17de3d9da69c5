#include "PageFetch.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>
#include <utility>

#include "FileError.h"

namespace skimora {

namespace {

// How often a fetch that waits for the scratch file asks for it again: seldom enough to cost
// nothing, often enough that the wait ends soon after the other fetch's.
constexpr int kLockPollMs = 25;

// The busy cursor for the length of one fetch, put back on every path out.
class BusyScope {
public:
    explicit BusyScope(RunHost& host) : host_(host) { host_.setBusy(true); }
    ~BusyScope() { host_.setBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    RunHost& host_;
};

// The client writes the page into the held file for the length of one get, and is detached
// from it on every path out.
class ScratchSink {
public:
    ScratchSink(HttpTransport& http, int fd, const std::string& path) : http_(http) {
        // Unbuffered: a failing write (a full disk) surfaces inside the get, not at close.
        if (!file_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                        QFileDevice::DontCloseHandle)) {
            throw FileError("Cannot create file " + path);
        }
        http_.setReceiveSink(&file_);
    }
    ~ScratchSink() {
        http_.setReceiveSink(nullptr);
        file_.close();
    }
    ScratchSink(const ScratchSink&) = delete;
    ScratchSink& operator=(const ScratchSink&) = delete;

private:
    HttpTransport& http_;
    QFile file_;
};

}  // namespace

ScratchHold::~ScratchHold() {
    if (fd_ >= 0) {
        ::close(fd_);  // and with it the lock
    }
}

ScratchHold::ScratchHold(ScratchHold&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), locked_(std::exchange(other.locked_, false)) {}

ScratchHold& ScratchHold::operator=(ScratchHold&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        locked_ = std::exchange(other.locked_, false);
    }
    return *this;
}

ScratchHold ScratchHold::open(const std::string& path) {
    // Opened for writing, not yet emptied: until the lock is ours, the file is another fetch's
    // page. Created when missing, its folder too; a file that may not be written, or anything
    // but a plain file, is refused and stays as it was. O_NONBLOCK: a FIFO in the file's place
    // must not hold the run until it has a reader; for a plain file it changes nothing.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    ScratchHold hold;
    hold.fd_ = ::open(path.c_str(), kFlags, 0666);
    if (hold.fd_ < 0 && errno == ENOENT &&
        QDir().mkpath(QFileInfo(QFile::decodeName(path.c_str())).absolutePath())) {
        hold.fd_ = ::open(path.c_str(), kFlags, 0666);
    }
    struct stat st {};
    if (hold.fd_ < 0 || ::fstat(hold.fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        throw FileError("Cannot create file " + path);
    }
    return hold;
}

bool ScratchHold::tryLock() {
    // A file system without locks has none to take: the fetch goes on as if it were free.
    if (!locked_) {
        locked_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    }
    return locked_;
}

void ScratchHold::waitForLock(const RunState& state, const bool& skipPressed) {
    // Inside the event loop: the window handles input meanwhile, as it does while a page
    // arrives, so Stop and Skip end the wait at once.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (tryLock() || skipPressed || state.stopRequested) {
            loop.quit();
        }
    });
    poll.start(kLockPollMs);
    loop.exec();
}

void ScratchHold::empty(const std::string& path) const {
    if (::ftruncate(fd_, 0) != 0) {
        throw FileError("Cannot create file " + path);
    }
}

ScratchHold fetchPage(RunState& state, RunHost& host, HttpTransport& http,
                      const std::string& scratchPath, const bool& skipPressed) {
    BusyScope busy(host);
    http.setProxy(host.proxyHost());
    http.setProxyPort(host.proxyPort());
    http.setUrl(state.requestUrl);

    ScratchHold hold = ScratchHold::open(scratchPath);
    if (hold.tryLock()) {
        hold.empty(scratchPath);
        host.showStatus("[Loading] " + state.engineName);
    } else {
        // Another program's fetch has the file: this one waits for it.
        host.scratchFileBusy(scratchPath);
        host.showStatus("[Loading] " + state.engineName);
        hold.waitForLock(state, skipPressed);
        if (hold.holdsPage()) {
            hold.empty(scratchPath);
        }
        if (skipPressed) {
            host.showStatus("[Failed] ");
            return hold;
        }
    }
    if (state.stopRequested) {
        host.showStatus("Stopped!!");
        host.setSearchEnabled(true);
        return hold;
    }
    ScratchSink sink(http, hold.fd_, scratchPath);
    try {
        http.get();
        host.showStatus("[Status]: ");
    } catch (const HttpRequestFailure&) {
        host.showStatus("[Failed] ");
    }
    return hold;
}

}  // namespace skimora
