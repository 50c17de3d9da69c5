#include "StandInLauncher.h"

#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include "DetachedStart.h"
#include "OwnSocket.h"
#include "PrivateFolder.h"

#if !defined(SKIMORA_STANDIN_PORT) || !defined(SKIMORA_STANDIN_PROGRAM) || \
    !defined(SKIMORA_STANDIN_IDLE_MINUTES)
#error "the build defines where the stand-in lies and how the settings name it"
#endif

namespace skimora {

namespace {

// How often the socket is tried while the stand-in starts.
constexpr int kProbeEveryMs = 50;

// Compares the exact spelling: "LOCALHOST" or "::1" does not match.
bool isLoopbackName(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost";
}

// Milliseconds of a monotonic clock, so a change of the system's time does not stretch or cut the
// pause after a failure. Only differences between two values mean anything.
qint64 nowMs() {
    return QDeadlineTimer::current().deadline();
}

QString seconds(int ms) {
    return QString::number(ms / 1000.0) + QStringLiteral(" s");
}

}  // namespace

// A port within the proxy text wins over the separate one: for port 9000, "localhost:9000" matches
// whatever proxyPort holds. Ports are compared as text, so "09000" does not match.
bool namesStandIn(std::string_view proxy, std::string_view proxyPort, quint16 port) {
    const std::string portText = std::to_string(port);
    const std::size_t colon = proxy.find(':');
    if (colon == std::string_view::npos) {
        return isLoopbackName(proxy) && proxyPort == portText;
    }
    return isLoopbackName(proxy.substr(0, colon)) && proxy.substr(colon + 1) == portText;
}

quint16 installedStandInPort() {
    return SKIMORA_STANDIN_PORT;
}

StandInLauncher::Program StandInLauncher::installed() {
    Program program;
    // Built from the executable's folder, so the working folder does not matter.
    program.path = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                   QStringLiteral(SKIMORA_STANDIN_PROGRAM));
    program.port = SKIMORA_STANDIN_PORT;
    program.arguments = {QStringLiteral("--idle-exit"),
                         QString::number(SKIMORA_STANDIN_IDLE_MINUTES)};
    return program;
}

StandInLauncher::StandInLauncher(Program program) : program_(std::move(program)) {}

// May run while start() is still waiting on the stack. The shared flag tells that call that its
// launcher is gone, and cancel() makes its loop return.
StandInLauncher::~StandInLauncher() {
    *alive_ = false;
    cancel();
}

// Returns an empty path on refusal and puts the reason in *refusal, which must not be null. A
// folder set in the program is used, otherwise the user's own runtime folder.
QString StandInLauncher::socketPath(QString* refusal) const {
    QString folder = program_.folder;
    if (folder.isEmpty()) {
        const PrivateFolder own = ownRuntimeFolder();
        if (own.path.isEmpty()) {
            *refusal = QStringLiteral("the engine stand-in has no private folder: ") + own.refusal;
            return QString();
        }
        folder = own.path;
    } else if (const QString why = makePrivateFolder(folder); !why.isEmpty()) {
        *refusal = QStringLiteral("the engine stand-in has no private folder: ") + why;
        return QString();
    }
    const QString socket = folder + QLatin1Char('/') + QLatin1String(kSocketName);
    sockaddr_un address{};
    // The filled address is dropped: the call serves as a test, so that a path unfit for a socket
    // is refused before anything is started.
    if (!socketAddress(socket, address, refusal)) {
        return QString();
    }
    return socket;
}

// Does nothing unless start() is waiting. The flag lets start() tell this end of the loop from a
// time-out.
void StandInLauncher::cancel() {
    if (loop_ != nullptr) {
        cancelled_ = true;
        loop_->quit();
    }
}

StandInLauncher::Start StandInLauncher::failed(const QString& why) {
    failure_ = why;
    failedAtMs_ = nowMs();
    return Start::Failed;
}

StandInLauncher::Start StandInLauncher::start(const QString& socket) {
    // Returns directly and not through failed(), which would begin the pause again at each call
    // and replace the reason kept. A negative failedAtMs_ means there is no failure to wait after.
    if (starting() || (failedAtMs_ >= 0 && nowMs() - failedAtMs_ < kRetryAfterMs)) {
        return Start::Failed;
    }
    if (!QFileInfo(program_.path).isExecutable()) {
        return failed(QStringLiteral("the engine stand-in %1 is not installed").arg(program_.path));
    }
    const QStringList arguments =
        program_.arguments +
        QStringList{QStringLiteral("--socket"), socket, QStringLiteral("--pid-file"),
                    QFileInfo(socket).path() + QLatin1Char('/') + QLatin1String(kPidFileName)};
    QString why;
    if (!startDetached(program_.path, arguments, &why)) {
        return failed(QStringLiteral("the engine stand-in cannot be started: ") + why);
    }

    QEventLoop loop;
    QTimer again;
    again.setSingleShot(true);
    QTimer deadline;
    deadline.setSingleShot(true);
    bool listening = false;
    QString notOwn;
    // A copy, since the string behind the caller's reference may go while other handlers run.
    const QString path = socket;
    // The handlers use only what lives on this stack: a handler may destroy this launcher
    // while the loop waits, and others may still run in the same turn of the loop. Each try
    // connects and closes again at once: a socket connection is made without waiting.
    const auto trySocket = [&] {
        const OwnSocketConnection connection = connectOwnSocket(path);
        switch (connection.outcome) {
            case OwnSocketConnection::Outcome::Connected:
                ::close(connection.fd);
                listening = true;
                loop.quit();
                return;
            // Ends the wait at once with the reason, while the two outcomes below are tried again
            // until the deadline.
            case OwnSocketConnection::Outcome::NotOwn:
                notOwn = connection.reason;
                loop.quit();
                return;
            case OwnSocketConnection::Outcome::NotListening:
            case OwnSocketConnection::Outcome::Failed:
                // The timer is single-shot and set after a try has ended, so tries never overlap.
                // At 50 ms, a wait of 1000 ms leaves room for about 20.
                again.start(kProbeEveryMs);
                return;
        }
    };
    QObject::connect(&again, &QTimer::timeout, &loop, trySocket);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);

    // This copy keeps the flag readable after the launcher and its own pointer are destroyed.
    const std::shared_ptr<bool> alive = alive_;
    loop_ = &loop;
    cancelled_ = false;
    const int waitMs = program_.waitMs;
    deadline.start(waitMs);
    // Neither timer fires before exec() runs, so the first try comes as soon as the loop turns.
    again.start(0);
    loop.exec();
    if (!*alive) {
        return Start::Cancelled;  // this launcher is gone: touch nothing of it
    }
    loop_ = nullptr;
    // Tested before cancelled_, so a connection made in the same turn as a cancel still counts as
    // success.
    if (listening) {
        failedAtMs_ = -1;
        failure_.clear();
        return Start::Listening;
    }
    // Not recorded as a failure, so the next start() may try without a pause.
    if (cancelled_) {
        return Start::Cancelled;
    }
    if (!notOwn.isEmpty()) {
        return failed(notOwn);
    }
    return failed(QStringLiteral("the engine stand-in did not answer within ") + seconds(waitMs));
}

}  // namespace skimora
