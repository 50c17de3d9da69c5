/*
 * Passes SIGINT from the handler to ordinary code through a pipe whose ends sit at file scope,
 * where the handler can reach them. The constructor makes the pipe before it installs the handler,
 * and the destructor undoes both in reverse. Since the pipe and the earlier action are shared,
 * only one instance may live at a time.
 */
#include "InterruptSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

namespace skimora::cli {

namespace {

int pipeEnds[2] = {-1, -1};
struct sigaction previous;

// errno is put back because the signal may land between a failed call and the test of its errno.
extern "C" void onSigint(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds more Ctrl-Cs than anyone needs: the byte may be dropped.
    [[maybe_unused]] const ssize_t n = write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

InterruptSignals::InterruptSignals(std::function<void(int)> onInterrupt, QObject* parent)
    : QObject(parent), onInterrupt_(std::move(onInterrupt)) {
    // Non-blocking at both ends: the handler can't hang on a full pipe, and take() stops once the
    // pipe is empty.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error(std::string("Cannot make a pipe for Ctrl-C: ") +
                                 std::strerror(errno));
    }
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { take(); });
    struct sigaction action {};
    action.sa_handler = onSigint;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previous);
}

InterruptSignals::~InterruptSignals() {
    // The old action returns first, so that no handler writes to a closed descriptor; the notifier
    // goes before the descriptor it watches.
    sigaction(SIGINT, &previous, nullptr);
    delete notifier_;
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void InterruptSignals::take() {
    char bytes[64];
    for (ssize_t n; (n = read(pipeEnds[0], bytes, sizeof bytes)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) {
            onInterrupt_(++count_);
        }
    }
}

bool waitUnlessInterrupted(const std::function<bool()>& ready, int pollMs) {
    if (ready()) {
        return true;
    }
    QEventLoop loop;
    bool interrupted = false;
    const InterruptSignals interrupts([&](int) {
        interrupted = true;
        loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (ready()) {
            loop.quit();
        }
    });
    poll.start(pollMs);
    loop.exec();
    return !interrupted;
}

}  // namespace skimora::cli
