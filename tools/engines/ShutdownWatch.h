#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace skimora::engines {

// Ends the event loop on SIGTERM or SIGINT, and, when given a process id, once that process is
// gone, so that the stand-in never outlives the program it serves.
class ShutdownWatch : public QObject {
    Q_OBJECT

public:
    explicit ShutdownWatch(QObject* parent = nullptr);
    ~ShutdownWatch() override;

    // Checks once a second whether the process still exists.
    void watchParent(qint64 pid);

private:
    void signalArrived();
    void checkParent();

    QSocketNotifier* notifier_ = nullptr;
    QTimer parentTimer_;
    qint64 parentPid_ = 0;
};

}  // namespace skimora::engines
