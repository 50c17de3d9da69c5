#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <string_view>

class QEventLoop;

namespace skimora {

// Whether the proxy settings name the stand-in at this port on the loopback address:
// "127.0.0.1" or "localhost", with the port in the proxy text or else in the port text.
bool namesStandIn(std::string_view proxy, std::string_view proxyPort, quint16 port);

// The loopback port by which the installed settings name the stand-in (SKIMORA_STANDIN_PORT).
// No connection is ever made to it: the stand-in is reached by its socket.
quint16 installedStandInPort();

// Starts the user's own stand-in for the engines when it is not running, and waits until
// it takes connections, with the event loop turning so that the window stays live meanwhile.
// The stand-in listens on a Unix-domain socket in a private folder of the user's own
// (ownRuntimeFolder), where it also keeps its id file; no other user can reach it there.
class StandInLauncher {
public:
    // How long a start may take before the fetch gives up on it.
    static constexpr int kWaitMs = 5000;
    // After a start that failed, no new one is tried for this long: each would cost a fetch
    // its wait again.
    static constexpr int kRetryAfterMs = 60000;
    // The names of its socket and id file in its folder.
    static constexpr const char* kSocketName = "skimora-engines.socket";
    static constexpr const char* kPidFileName = "skimora-engines.pid";

    struct Program {
        QString path;
        QStringList arguments;  // followed by "--socket", its socket, "--pid-file", its id file
        QString folder;         // of its socket and id file; "" for the user's ownRuntimeFolder
        quint16 port = 0;       // the loopback port by which the settings name it
        int waitMs = kWaitMs;
    };

    // The installed stand-in: SKIMORA_STANDIN_PROGRAM relative to the running program's folder
    // (../libexec/skimora/skimora-engines), named by the fixed port SKIMORA_STANDIN_PORT that
    // the installed settings file gives, ending after SKIMORA_STANDIN_IDLE_MINUTES without a
    // request, in the user's own private folder.
    static Program installed();

    explicit StandInLauncher(Program program = installed());
    ~StandInLauncher();
    StandInLauncher(const StandInLauncher&) = delete;
    StandInLauncher& operator=(const StandInLauncher&) = delete;

    // The socket the stand-in listens on, its folder made or checked first: "" with the reason
    // when there is no folder the user may trust, or the path is too long for a socket.
    QString socketPath(QString* refusal) const;

    enum class Start { Listening, Failed, Cancelled };
    // Starts the program detached from ours (it outlives us; one already serving the socket
    // makes the new one end at once) and waits until the socket takes a connection from a
    // program of the user's own, for at most its waitMs. Cancelled when cancel() was called or
    // this launcher destroyed during the wait; Failed says why in failure().
    Start start(const QString& socket);
    // Ends a wait under way; no effect otherwise.
    void cancel();
    bool starting() const { return loop_ != nullptr; }
    const Program& program() const { return program_; }
    // Why the last start failed, in plain words ("the engine stand-in did not answer within
    // 5 s"); a start refused because the last one failed within kRetryAfterMs keeps it.
    const QString& failure() const { return failure_; }

private:
    Start failed(const QString& why);

    Program program_;
    QEventLoop* loop_ = nullptr;
    bool cancelled_ = false;
    qint64 failedAtMs_ = -1;  // on a monotonic clock
    QString failure_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace skimora
