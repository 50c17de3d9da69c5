#include "StandInLauncher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>

#include "DetachedStart.h"

#if !defined(SKIMORA_STANDIN_PORT) || !defined(SKIMORA_STANDIN_PROGRAM) || \
    !defined(SKIMORA_STANDIN_IDLE_MINUTES)
#error "the build defines where the stand-in lies and listens"
#endif

namespace skimora {

namespace {

// How often the port is tried while the stand-in starts.
constexpr int kProbeEveryMs = 50;

bool isLoopbackName(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost";
}

qint64 nowMs() {
    return QDeadlineTimer::current().deadline();
}

// The user's runtime folder holds what lives as long as the session; Qt's own fallback for a
// missing XDG_RUNTIME_DIR is a folder in the shared /tmp, so the cache folder is taken instead.
QString pidFilePath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder =
        !runtime.isEmpty() && QFileInfo(runtime).isDir()
            ? runtime
            : QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return folder + QStringLiteral("/skimora-engines.pid");
}

}  // namespace

bool namesStandIn(std::string_view proxy, std::string_view proxyPort, quint16 port) {
    const std::string portText = std::to_string(port);
    const std::size_t colon = proxy.find(':');
    if (colon == std::string_view::npos) {
        return isLoopbackName(proxy) && proxyPort == portText;
    }
    return isLoopbackName(proxy.substr(0, colon)) && proxy.substr(colon + 1) == portText;
}

StandInLauncher::Program StandInLauncher::installed() {
    Program program;
    program.path = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                   QStringLiteral(SKIMORA_STANDIN_PROGRAM));
    program.port = SKIMORA_STANDIN_PORT;
    program.arguments = {
        QStringLiteral("--port"),      QString::number(program.port),
        QStringLiteral("--idle-exit"), QString::number(SKIMORA_STANDIN_IDLE_MINUTES),
        QStringLiteral("--pid-file"),  pidFilePath()};
    return program;
}

StandInLauncher::StandInLauncher(Program program) : program_(std::move(program)) {}

StandInLauncher::~StandInLauncher() {
    *alive_ = false;
    cancel();
}

void StandInLauncher::cancel() {
    if (loop_ != nullptr) {
        cancelled_ = true;
        loop_->quit();
    }
}

StandInLauncher::Start StandInLauncher::start() {
    if (starting() || (failedAtMs_ >= 0 && nowMs() - failedAtMs_ < kRetryAfterMs)) {
        return Start::Failed;
    }
    QString why;
    if (!QFileInfo(program_.path).isExecutable() ||
        !startDetached(program_.path, program_.arguments, &why)) {
        failedAtMs_ = nowMs();
        return Start::Failed;
    }

    QEventLoop loop;
    QTcpSocket probe;
    probe.setProxy(QNetworkProxy::NoProxy);
    QTimer again;
    again.setSingleShot(true);
    QTimer deadline;
    deadline.setSingleShot(true);
    bool listening = false;
    // The handlers use only what lives on this stack: a handler may destroy this launcher
    // while the loop waits, and others may still run in the same turn of the loop.
    const quint16 port = program_.port;
    const auto tryPort = [&probe, port] {
        probe.abort();
        probe.connectToHost(QHostAddress::LocalHost, port);
    };
    QObject::connect(&probe, &QTcpSocket::connected, &loop, [&] {
        listening = true;
        loop.quit();
    });
    QObject::connect(&probe, &QTcpSocket::errorOccurred, &loop,
                     [&] { again.start(kProbeEveryMs); });
    QObject::connect(&again, &QTimer::timeout, &loop, tryPort);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);

    const std::shared_ptr<bool> alive = alive_;
    loop_ = &loop;
    cancelled_ = false;
    deadline.start(program_.waitMs);
    tryPort();
    loop.exec();
    probe.abort();
    if (!*alive) {
        return Start::Cancelled;  // this launcher is gone: touch nothing of it
    }
    loop_ = nullptr;
    if (listening) {
        failedAtMs_ = -1;
        return Start::Listening;
    }
    if (cancelled_) {
        return Start::Cancelled;
    }
    failedAtMs_ = nowMs();
    return Start::Failed;
}

}  // namespace skimora
