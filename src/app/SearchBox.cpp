#include "SearchBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace skimora {

namespace {

// What Qt's own interface for a combo box shows assistive tools, the list of entries (opened
// or not) and the text field, with the box's name kept. Qt's interface cannot be built on: it
// is internal to Qt Widgets and made once per widget, so this one stands in its place.
class SearchBoxAccessible : public QAccessibleWidget {
public:
    explicit SearchBoxAccessible(SearchBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return box()->currentText();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = box()->isEditable();
        s.expandable = true;
        s.expanded = box()->view() && box()->view()->isVisible();
        return s;
    }

    // The list first, then the text field, as Qt orders them: the list's own interface names
    // this box as its parent, opened or not.
    int childCount() const override { return box()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0) {
            return QAccessible::queryAccessibleInterface(box()->view());
        }
        if (index == 1 && box()->lineEdit()) {
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        }
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object()) {
            return -1;
        }
        if (child->object() == box()->view()) {
            return 0;
        }
        return box()->lineEdit() && child->object() == box()->lineEdit() ? 1 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at(x, y);
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* c = child(i);
            if (c && !c->state().invisible && c->rect().contains(at)) {
                return c;
            }
        }
        return nullptr;
    }
    // The box holds the keyboard focus for its text field, which is where typing goes.
    QAccessibleInterface* focusChild() const override {
        return box()->lineEdit() ? child(1) : nullptr;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction()) {
            if (box()->view()->isVisible()) {
                box()->hidePopup();
            } else {
                box()->showPopup();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    SearchBox* box() const { return static_cast<SearchBox*>(widget()); }
};

QAccessibleInterface* searchBoxAccessible(const QString& className, QObject* object) {
    // Other classes get null, which lets Qt go on to its other factories.
    if (className == QLatin1String(SearchBox::staticMetaObject.className())) {
        return new SearchBoxAccessible(static_cast<SearchBox*>(object));
    }
    return nullptr;
}

}  // namespace

SearchBox::SearchBox(QWidget* parent) : QComboBox(parent) {
    // A static local runs its initializer once, so a second box does not register the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(searchBoxAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace skimora
