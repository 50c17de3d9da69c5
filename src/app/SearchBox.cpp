/*
 * Answers accessibility clients on behalf of the search box. The constructor registers a factory
 * with Qt, the factory makes an interface for each SearchBox, and that interface reports the typed
 * text as the value while the name comes from QAccessibleWidget.
 */
#include "SearchBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>

namespace skimora {

namespace {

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
        // Expanded means that the drop-down list is on screen at this moment, so it is asked
        // afresh each time.
        s.expanded = box()->view() && box()->view()->isVisible();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction()) {
            box()->showPopup();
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
