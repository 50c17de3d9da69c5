#include "DetachedStart.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace skimora {

// Written here rather than with QProcess::startDetached: Qt 6.4 passes every descriptor that
// is not marked close-on-exec on to the program (a long-lived program holding a caller's pipe
// keeps that caller waiting for its end), and runs no child modifier there that could close
// them. Between fork and exec only async-signal-safe calls are made.

namespace {

// The report pipe's writing end: descriptor 3 in the program's process, closed by its exec.
constexpr int kReportFd = 3;

[[noreturn]] void runProgram(const char* path, char* const argv[], int reportFd, int maxFd) {
    if (reportFd < kReportFd) {
        reportFd = ::fcntl(reportFd, F_DUPFD_CLOEXEC, kReportFd);  // out of the standard three
    }
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
    }
    if (reportFd != kReportFd) {
        ::dup2(reportFd, kReportFd);
        ::fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
    }
    if (::close_range(kReportFd + 1, ~0U, 0) != 0) {
        for (int fd = kReportFd + 1; fd < maxFd; ++fd) {
            ::close(fd);
        }
    }
    // Ignored signals stay ignored across exec, and so does the mask: neither is ours to give.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        ::sigaction(signal, &standard, nullptr);  // refused harmlessly for SIGKILL and SIGSTOP
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(path, argv);
    const int why = errno;
    [[maybe_unused]] const ssize_t n = ::write(kReportFd, &why, sizeof why);
    ::_exit(127);
}

}  // namespace

bool startDetached(const QString& program, const QStringList& arguments, QString* error) {
    // Everything the new processes need is made before the fork.
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> words{path};
    for (const QString& argument : arguments) {
        words.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const long openMax = ::sysconf(_SC_OPEN_MAX);
    const int maxFd = openMax > 0 && openMax < 65536 ? static_cast<int>(openMax) : 65536;

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        // The grandchild runs the program; the child ends at once, so the program's parent
        // becomes the system's and nobody of ours need wait for it.
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            runProgram(path.constData(), argv.data(), report[1], maxFd);
        }
        if (grandchild < 0) {
            const int why = errno;
            [[maybe_unused]] const ssize_t n = ::write(report[1], &why, sizeof why);
        }
        ::_exit(0);
    }
    const int forkError = errno;
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        *error = QString::fromLocal8Bit(std::strerror(forkError));
        return false;
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The pipe ends without a byte once exec succeeded; otherwise it carries exec's errno.
    int why = 0;
    ssize_t n = 0;
    do {
        n = ::read(report[0], &why, sizeof why);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof why)) {
        *error = QString::fromLocal8Bit(std::strerror(why));
        return false;
    }
    return true;
}

}  // namespace skimora
