#pragma once

// A pseudo-terminal for a child's standard output or error: the child is shown a terminal,
// and the test reads what it was shown, byte for byte (the terminal's output processing is
// off, so a line feed is not turned into CR LF). What comes is read whenever the event loop
// turns, so that a child that prints much never waits for the terminal to be read.

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdlib>
#include <memory>

namespace skimora::test {

class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            return;
        }
        const char* name = ::ptsname(master_);
        terminal_ = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
        termios mode{};
        if (terminal_ >= 0 && ::tcgetattr(terminal_, &mode) == 0) {
            mode.c_oflag &= ~tcflag_t(OPOST);
            ::tcsetattr(terminal_, TCSANOW, &mode);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        reader_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
        QObject::connect(reader_.get(), &QSocketNotifier::activated, [this] { readAll(); });
    }
    ~PseudoTerminal() {
        reader_.reset();
        for (int fd : {terminal_, master_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isOpen() const { return terminal_ >= 0; }

    // In the child, between fork and exec: the terminal becomes descriptor `fd` (1 or 2).
    void becomeDescriptor(int fd) const {
        if (::dup2(terminal_, fd) != fd) {
            ::_exit(125);
        }
    }

    // Everything shown so far.
    QByteArray shown() {
        readAll();
        return shown_;
    }

private:
    void readAll() {
        char block[4096];
        for (ssize_t n;
             (n = ::read(master_, block, sizeof block)) > 0 || (n < 0 && errno == EINTR);) {
            if (n > 0) {
                shown_.append(block, n);
            }
        }
    }

    int master_ = -1;
    int terminal_ = -1;
    std::unique_ptr<QSocketNotifier> reader_;
    QByteArray shown_;
};

}  // namespace skimora::test
