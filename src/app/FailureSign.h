#pragma once

#include <QLabel>
#include <QString>

#include "RunHost.h"

namespace skimora {

// The sign beside the status line that the last run ended with failed requests, seen without
// hovering: a short text of its own ("37 failed"). Its tooltip and its accessible name say how
// many of the run's requests failed and why the first did, in plain words ("37 of 37 requests
// failed: the proxy 127.0.0.1:3128 asks for a password"); the tooltip and the accessible
// description add that failure's reason as the client gave it. Hidden while there is nothing
// to tell, so the status line's texts stay as they are.
//
// To assistive tools it is an alert: a status message they can tell of without its taking the
// focus. While shown it takes the focus from Tab, with the style's focus mark, and shows its
// tooltip then, so that what the tooltip says is reached from the keyboard too.
class FailureSign : public QLabel {
    Q_OBJECT
public:
    explicit FailureSign(QWidget* parent = nullptr);

    // Shown when some of the run's requests failed; hidden when every one was answered.
    void tell(const RunTally& tally);
    void clear();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showTip();
};

// "37 of 37 requests failed: the proxy 127.0.0.1:3128 asks for a password".
QString failureSummary(const RunTally& tally);

}  // namespace skimora
