#include "ClickLabel.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace skimora {

namespace {

class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(ClickPanel* panel) : QAccessibleWidget(panel, QAccessible::Grouping) {}

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            emit static_cast<ClickPanel*>(widget())->clicked();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* panelAccessible(const QString& className, QObject* object) {
    // Qt would call a frame a window ("frame") to screen readers.
    if (className == QLatin1String(ClickPanel::staticMetaObject.className())) {
        return new PanelAccessible(static_cast<ClickPanel*>(object));
    }
    return nullptr;
}

}  // namespace

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : LinkLabel(true, parent) {
    setMouseTracking(true);
    setText(text);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A double-click is a click followed by the double-click itself; the release that ends
    // the double-click is no second click.
    if (afterDoubleClick_) {
        afterDoubleClick_ = false;
    } else if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    event->accept();  // a click on a link is no click on the panel behind it
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        afterDoubleClick_ = true;
        emit doubleClicked();
    }
    event->accept();
}

void ClickLabel::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved();
    QLabel::mouseMoveEvent(event);
}

ClickPanel::ClickPanel(QWidget* parent) : QFrame(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(panelAccessible);
        return true;
    }();
    (void)installed;
}

void ClickPanel::mouseReleaseEvent(QMouseEvent* event) {
    // The release that ends a double-click follows a click already reported.
    if (afterDoubleClick_) {
        afterDoubleClick_ = false;
    } else if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QFrame::mouseReleaseEvent(event);
}

void ClickPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    afterDoubleClick_ = event->button() == Qt::LeftButton;
    event->accept();
}

}  // namespace skimora
