#include "AnnouncedLabel.h"

#include <QAccessibleWidget>

namespace skimora {

namespace {

// Named by the text the label shows now, whatever was announced last.
class AnnouncedAccessible : public QAccessibleWidget {
public:
    explicit AnnouncedAccessible(AnnouncedLabel* label) : QAccessibleWidget(label, label->role()) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return static_cast<QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* announcedAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(AnnouncedLabel::staticMetaObject.className())) {
        return new AnnouncedAccessible(static_cast<AnnouncedLabel*>(object));
    }
    return nullptr;
}

}  // namespace

AnnouncedLabel::AnnouncedLabel(const QString& text, QAccessible::Role role, QWidget* parent)
    : QLabel(parent), role_(role) {
    static const bool installed = [] {
        QAccessible::installFactory(announcedAccessible);
        return true;
    }();
    (void)installed;
    setTextFormat(Qt::PlainText);
    setText(text);
    // A label tells of each new text itself while no accessible name is set over it; the name
    // set here keeps it quiet, and announce() sets it to tell of the change when it is due.
    setAccessibleName(text);
    pause_.setSingleShot(true);
    pause_.setTimerType(Qt::PreciseTimer);  // a coarse timer may end its period early
    pause_.setInterval(kAnnouncePeriodMs);
    connect(&pause_, &QTimer::timeout, this, [this] {
        if (due_) {
            announce();
        }
    });
}

void AnnouncedLabel::showText(const QString& text) {
    setText(text);
    if (pause_.isActive()) {
        due_ = true;
    } else {
        announce();
    }
}

void AnnouncedLabel::announce() {
    due_ = false;
    pause_.start();
    if (accessibleName() != text()) {
        setAccessibleName(text());  // Qt tells assistive tools that the name changed
        emit announced(text());
    }
}

}  // namespace skimora
