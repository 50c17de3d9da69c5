/*
 * Turns termination signals and the loss of a watched process into a normal end of the event loop.
 * The signal handler writes a byte to one end of a socket pair, and a notifier on the other end
 * calls quit() from the loop. The pair is shared by the whole process, so only one watch may exist
 * at a time.
 */
#include "ShutdownWatch.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace skimora::engines {

namespace {

// A signal handler may only write to a descriptor; the event loop reads the other end.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[0], &byte, 1);
    errno = saved;
}

}  // namespace

ShutdownWatch::ShutdownWatch(QObject* parent) : QObject(parent) {
    // The handlers go in only once the pair exists; if it cannot be made, the signals keep the
    // action they had and only the parent check works.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        notifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &ShutdownWatch::signalArrived);
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }
    connect(&parentTimer_, &QTimer::timeout, this, &ShutdownWatch::checkParent);
}

// Default actions come back first, so no handler writes to a descriptor that is being closed.
ShutdownWatch::~ShutdownWatch() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    delete notifier_;  // before its descriptor closes
    for (int& fd : signalPipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

void ShutdownWatch::watchParent(qint64 pid) {
    parentPid_ = pid;
    parentTimer_.start(1000);
}

void ShutdownWatch::signalArrived() {
    char byte = 0;
    [[maybe_unused]] const ssize_t n = ::read(signalPipe[1], &byte, 1);
    QCoreApplication::quit();
}

// Only a positive id is probed, since kill() takes zero and negative ones as process groups.
void ShutdownWatch::checkParent() {
    // kill(pid, 0) probes without sending; EPERM still means the process is there.
    if (parentPid_ > 0 && ::kill(static_cast<pid_t>(parentPid_), 0) != 0 && errno == ESRCH) {
        QCoreApplication::quit();
    }
}

}  // namespace skimora::engines
