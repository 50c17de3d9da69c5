#include "ProgramAccessibility.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include "TabBarAccessible.h"

namespace skimora {

namespace {

// The controls that select their text as they receive the focus: text boxes, editable combo
// boxes (whose text field takes the focus event from the box) and spin boxes.
bool selectsOnFocus(const QWidget* w) {
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        return combo->isEditable();
    }
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

class FocusBeforeCaret : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The control is the focus widget already when it receives the event.
        if (event->type() == QEvent::FocusIn && watched->isWidgetType() &&
            QAccessible::isActive()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->hasFocus() && selectsOnFocus(w)) {
                QAccessibleEvent focus(w, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        }
        return false;
    }
};

}  // namespace

void useProgramAccessibility() {
    static bool installed = false;
    if (installed || !qApp) {
        return;
    }
    installed = true;
    QAccessible::installFactory(tabBarAccessible);
    qApp->installEventFilter(new FocusBeforeCaret(qApp));
}

}  // namespace skimora
