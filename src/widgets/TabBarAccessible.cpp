/*
 * Describes a tab bar to assistive tools as a list with one accessible object for each tab asked
 * for. The list makes a tab's object on first use, registers it with QAccessible and keeps its id
 * by tab index, so that later calls give the same object. A tab's object holds just the bar and an
 * index and reads caption, state and place from the bar at each call; after tabs are moved or
 * removed it therefore describes the tab now at that index. The objects are deleted together with
 * the list.
 */
#include "TabBarAccessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QTabBar>
#include <utility>

namespace skimora {

namespace {

// A caption's text as it is read: "&&" is an ampersand, a single "&" marks the access key.
QString withoutAccessKey(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // Skips the '&' and copies whatever follows it: "&File" gives "File", "A && B" gives
            // "A & B", and a lone '&' at the end is dropped.
            if (++i == caption.size()) {
                break;
            }
        }
        text += caption[i];
    }
    return text;
}

// One tab of the bar. A tab is no QObject, so object() is null and the interface can be found
// again only by its registered id. It can outlast its tab or the bar: isValid() then turns false,
// and the methods that read the bar check that first.
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    int index() const { return index_; }

    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override {
        return bar_ ? QAccessible::queryAccessibleInterface(bar_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) {
            return QString();
        }
        switch (t) {
            case QAccessible::Name: {
                // A name set for assistive tools wins over the caption.
                const QString own = bar_->accessibleTabName(index_);
                return own.isEmpty() ? withoutAccessKey(bar_->tabText(index_)) : own;
            }
            case QAccessible::Accelerator:
                // The raw caption, since mnemonic() finds the key by its '&': "&File" gives Alt+F.
                return QKeySequence::mnemonic(bar_->tabText(index_))
                    .toString(QKeySequence::NativeText);
            case QAccessible::Description:
                return bar_->tabToolTip(index_);
            case QAccessible::Help:
                return bar_->tabWhatsThis(index_);
            default:
                return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) {
            return QRect();
        }
        const QRect tab = bar_->tabRect(index_);
        // tabRect is in the bar's coordinates, while accessible rectangles are in screen
        // coordinates.
        return QRect(bar_->mapToGlobal(tab.topLeft()), tab.size());
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool shown = index_ == bar_->currentIndex();
        s.focusable = bar_->focusPolicy() != Qt::NoFocus;
        // The keyboard focus belongs to the bar as a whole; it is reported on the shown tab alone,
        // in step with the list's focusChild().
        s.focused = shown && bar_->hasFocus();
        s.selectable = true;
        s.selected = shown;
        s.disabled = !bar_->isEnabled() || !bar_->isTabEnabled(index_);
        s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // With two base classes the action part lies at another address than the object's start,
        // and a void* loses the type, so the cast must be made here.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (isValid() && action == pressAction()) {
            // Goes through the bar, so currentChanged is sent as for a click and the list's
            // handler runs too.
            bar_->setCurrentIndex(index_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Turns null by itself when the bar is destroyed.
    QPointer<QTabBar> bar_;
    int index_;
};

// The bar itself. Child numbers run over the tabs first and then over the bar's child widgets;
// child(), indexOfChild() and childCount() must keep to that same order.
class PageTabListAccessible : public QAccessibleWidget {
public:
    explicit PageTabListAccessible(QTabBar* bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList), shown_(bar->currentIndex()) {
        // Qt tells of the tab that becomes the shown one; the one that was is told of here.
        changes_ = QObject::connect(bar, &QTabBar::currentChanged, bar, [this](int index) {
            // The signal carries only the new index, so shown_ remembers the one before it.
            const int before = std::exchange(shown_, index);
            // No event where no tab was shown before (-1), where the index is the same, or where
            // the old index is now past the end. Going from tab 0 to tab 2 reports child 0 as no
            // longer selected.
            if (before >= 0 && before != index && before < this->bar()->count()) {
                QAccessibleEvent event(this->bar(), QAccessible::SelectionRemove);
                event.setChild(before);
                QAccessible::updateAccessibility(&event);
            }
        });
    }
    ~PageTabListAccessible() override {
        // The connection's context is the bar, which can outlive this object, while the handler
        // uses `this`; so it is cut by hand.
        QObject::disconnect(changes_);
        for (const QAccessible::Id id : std::as_const(tabs_)) {
            // Registered interfaces are owned by QAccessible and are deleted through their id.
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // The tabs, then the bar's own child widgets (its scroll buttons).
    int childCount() const override { return bar()->count() + QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0) {
            return nullptr;
        }
        if (index < bar()->count()) {
            return tab(index);
        }
        // With 3 tabs, child 3 is the bar's own child 0; indexOfChild adds the count back.
        return QAccessibleWidget::child(index - bar()->count());
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) {
            return -1;
        }
        // Tabs are sorted out first, as they have no widget by which the base class could find
        // them. One that belongs to another bar, or whose index is gone, gives -1.
        if (const auto* t = dynamic_cast<const PageTabAccessible*>(child)) {
            return t->parent() == this && t->isValid() ? t->index() : -1;
        }
        const int own = QAccessibleWidget::indexOfChild(child);
        return own < 0 ? -1 : bar()->count() + own;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = bar()->mapFromGlobal(QPoint(x, y));
        const int index = bar()->tabAt(at);
        // A point on no tab may still lie on a child widget, which the base class looks up.
        return index >= 0 ? tab(index) : QAccessibleWidget::childAt(x, y);
    }
    // Where the bar has the focus, it is on the shown tab.
    QAccessibleInterface* focusChild() const override {
        const int shown = bar()->currentIndex();
        return bar()->hasFocus() && shown >= 0 ? tab(shown) : nullptr;
    }
    // Named as Qt names it: by the shown tab.
    QString text(QAccessible::Text t) const override {
        const int shown = bar()->currentIndex();
        if ((t == QAccessible::Name || t == QAccessible::Accelerator) && shown >= 0) {
            return tab(shown)->text(t);
        }
        return QAccessibleWidget::text(t);
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
    QAccessibleInterface* tab(int index) const {
        // A missing index gives 0, which is no interface's id.
        if (const QAccessible::Id id = tabs_.value(index)) {
            return QAccessible::accessibleInterface(id);
        }
        auto* made = new PageTabAccessible(bar(), index);
        tabs_.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // Mutable because const queries such as child() fill it on first use.
    mutable QHash<int, QAccessible::Id> tabs_;
    int shown_;
    QMetaObject::Connection changes_;
};

}  // namespace

QAccessibleInterface* tabBarAccessible(const QString& className, QObject* object) {
    // Qt asks with the object's own class name and then with those of its base classes, so bars of
    // a derived class are served as well. Null leaves the object to Qt's other factories.
    if (className == QLatin1String(QTabBar::staticMetaObject.className())) {
        return new PageTabListAccessible(static_cast<QTabBar*>(object));
    }
    return nullptr;
}

}  // namespace skimora
