#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace skimora::cli {

// Ctrl-C (SIGINT) during a search: the handler only writes a byte into a pipe, and the Qt
// event loop (which turns inside every fetch) or an explicit take() reads it, so the run is
// told on its own thread and never from inside the signal handler. While one of these
// exists, SIGINT no longer ends the process; it is handed to `onInterrupt` with its number
// (1 for the first Ctrl-C, 2 for the second, ...).
class InterruptSignals : public QObject {
    Q_OBJECT
public:
    explicit InterruptSignals(std::function<void(int)> onInterrupt, QObject* parent = nullptr);
    ~InterruptSignals() override;

    // Hands over the Ctrl-Cs that came and were not yet handed over.
    void take();

private:
    std::function<void(int)> onInterrupt_;
    QSocketNotifier* notifier_ = nullptr;
    int count_ = 0;
};

// Waits as the shell waits for what it opens, with the event loop turning, until `ready()`
// holds (asked at once, then every `pollMs`), or until Ctrl-C, which ends the wait: true when
// ready, false after Ctrl-C. For waits outside the search, where no other InterruptSignals
// lives.
bool waitUnlessInterrupted(const std::function<bool()>& ready, int pollMs);

}  // namespace skimora::cli
