#include "LinkLabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ProgramStyle.h"

namespace skimora {

namespace {

class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && link()->accessibleName().isEmpty()) {
            // Screen readers should not spell out the doubled blanks some captions carry.
            return link()->text().simplified();
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            link()->activate();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }
};

QAccessibleInterface* linkAccessible(const QString&, QObject* object) {
    auto* link = qobject_cast<LinkLabel*>(object);
    return link && link->followable() ? new LinkAccessible(link) : nullptr;
}

}  // namespace

LinkLabel::LinkLabel(bool followable, QWidget* parent) : QLabel(parent), followable_(followable) {
    static const bool installed = [] {
        QAccessible::installFactory(linkAccessible);
        return true;
    }();
    (void)installed;
    // Never markup: a link's text can come from outside.
    setTextFormat(Qt::PlainText);
    setFocusPolicy(followable ? Qt::TabFocus : Qt::NoFocus);
    if (followable) {
        setCursor(Qt::PointingHandCursor);
    }
}

void LinkLabel::activate() {
    if (followable_) {
        emit activated();
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    const bool follow = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                        event->key() == Qt::Key_Space;
    if (follow && followable_) {
        activate();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    // A label draws no focus mark of its own; keyboard users need to see where they are. The
    // style finds the ground the label stands on.
    paintFocusMark(this);
}

}  // namespace skimora
