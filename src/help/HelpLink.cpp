#include "HelpLink.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace skimora {

namespace {

const QColor kLinkGreen(0, 128, 0);

}  // namespace

HelpLink::HelpLink(const QString& text, const QFont& base, bool followable, QWidget* parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    QFont f = base;
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, kLinkGreen);
    setPalette(p);
    // Screen readers should not spell out the doubled blanks some captions carry.
    setAccessibleName(text.simplified());
    if (followable) {
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleDescription(tr("Opens the help page on this topic"));
    } else {
        setFocusPolicy(Qt::NoFocus);
    }
}

void HelpLink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
}

void HelpLink::keyPressEvent(QKeyEvent* event) {
    const bool follow = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                        event->key() == Qt::Key_Space;
    if (follow && focusPolicy() != Qt::NoFocus) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void HelpLink::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    // A label draws no focus mark of its own; keyboard users need to see where they are.
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

}  // namespace skimora
