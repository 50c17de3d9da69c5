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

// Starts the local stand-in for the engines when it is not running, and waits until it
// takes connections, with the event loop turning so that the window stays live meanwhile.
class StandInLauncher {
public:
    // How long a start may take before the fetch gives up on it.
    static constexpr int kWaitMs = 5000;
    // After a start that failed, no new one is tried for this long: each would cost a fetch
    // its wait again.
    static constexpr int kRetryAfterMs = 60000;

    struct Program {
        QString path;
        QStringList arguments;
        quint16 port = 0;  // where it listens once started
        int waitMs = kWaitMs;
    };

    // The installed stand-in: SKIMORA_STANDIN_PROGRAM relative to the running program's folder
    // (../libexec/skimora/skimora-engines), at the fixed port SKIMORA_STANDIN_PORT that the
    // installed settings file names, ending after SKIMORA_STANDIN_IDLE_MINUTES without a
    // request, its process id kept in the user's runtime folder (the cache folder where there
    // is none).
    static Program installed();

    explicit StandInLauncher(Program program = installed());
    ~StandInLauncher();
    StandInLauncher(const StandInLauncher&) = delete;
    StandInLauncher& operator=(const StandInLauncher&) = delete;

    enum class Start { Listening, Failed, Cancelled };
    // Starts the program detached from ours (it outlives us; one already running makes the new
    // one end at once) and waits for its port to take a connection, for at most its waitMs.
    // Cancelled when cancel() was called or this launcher destroyed during the wait.
    Start start();
    // Ends a wait under way; no effect otherwise.
    void cancel();
    bool starting() const { return loop_ != nullptr; }
    const Program& program() const { return program_; }

private:
    Program program_;
    QEventLoop* loop_ = nullptr;
    bool cancelled_ = false;
    qint64 failedAtMs_ = -1;  // on a monotonic clock
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace skimora
