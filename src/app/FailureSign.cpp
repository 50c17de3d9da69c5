#include "FailureSign.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolTip>

#include "CoreText.h"
#include "ProgramStyle.h"

namespace skimora {

namespace {

// An alert, named and described in plain text: without a description of its own, a widget's
// is its tooltip, which here is markup.
class SignAccessible : public QAccessibleWidget {
public:
    explicit SignAccessible(FailureSign* sign)
        : QAccessibleWidget(sign, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) {
            return widget()->accessibleDescription();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* signAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(FailureSign::staticMetaObject.className())) {
        return new SignAccessible(static_cast<FailureSign*>(object));
    }
    return nullptr;
}

}  // namespace

QString failureSummary(const RunTally& tally) {
    const QString requests =
        tally.requests == 1 ? QStringLiteral("request") : QStringLiteral("requests");
    return QStringLiteral("%1 of %2 %3 failed: ")
               .arg(tally.failures)
               .arg(tally.requests)
               .arg(requests) +
           fromCoreText(tally.firstGist);
}

FailureSign::FailureSign(QWidget* parent) : QLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(signAccessible);
        return true;
    }();
    (void)installed;
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::TabFocus);
    hide();
}

void FailureSign::tell(const RunTally& tally) {
    if (tally.failures == 0) {
        clear();
        return;
    }
    const QString summary = failureSummary(tally);
    // The reason is the client's fuller wording of the same failure, where it has one.
    const QString reason =
        tally.firstReason == tally.firstGist ? QString() : fromCoreText(tally.firstReason);
    setText(QStringLiteral("%1 failed").arg(tally.failures));
    // A tooltip reads text that looks like markup as markup: the server's words are shown as
    // the characters they are.
    QString tip = QStringLiteral("<p>") + summary.toHtmlEscaped() + QStringLiteral("</p>");
    if (!reason.isEmpty()) {
        tip += QStringLiteral("<p>") + reason.toHtmlEscaped() + QStringLiteral("</p>");
    }
    setToolTip(tip);
    setAccessibleDescription(reason);
    // Named as it appears: Qt tells assistive tools of the new name.
    setAccessibleName(summary);
    show();
}

void FailureSign::clear() {
    hide();
    setToolTip(QString());
    setAccessibleName(QString());
    setAccessibleDescription(QString());
}

void FailureSign::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        showTip();
    }
}

void FailureSign::keyReleaseEvent(QKeyEvent* event) {
    // A tooltip goes at the next key event, and the release of the Tab that brought the focus
    // here is one: the tip comes back after it.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        showTip();
    }
    QLabel::keyReleaseEvent(event);
}

void FailureSign::focusOutEvent(QFocusEvent* event) {
    QToolTip::hideText();
    QLabel::focusOutEvent(event);
}

void FailureSign::showTip() {
    QToolTip::showText(mapToGlobal(rect().bottomLeft()), toolTip(), this);
}

void FailureSign::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    // A label draws no focus mark of its own; keyboard users need to see where they are.
    paintFocusMark(this);
}

}  // namespace skimora
