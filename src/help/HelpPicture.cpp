/*
 * Draws the pictures of the help pages: HelpPicture paints a pixmap unscaled inside its frame, and
 * HelpButtonPicture gives a tool button a fixed, flat look around an icon set later.
 */
#include "HelpPicture.h"

#include <QPainter>

#include "DesktopScale.h"

namespace skimora {

HelpPicture::HelpPicture(QSize boxSize, QWidget* parent) : QFrame(parent), boxSize_(boxSize) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    // Wider than its starting size when the window grows, so more of the tab shows.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HelpPicture::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

QSize HelpPicture::sizeHint() const {
    // The frame is added on both sides: a 167 by 190 box with a frame 1 wide asks for 169 by 192.
    const int frame = 2 * frameWidth();
    return boxSize_ + QSize(frame, frame);
}

void HelpPicture::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(this);
    const QRect inside = contentsRect();
    // Without the clip, a picture larger than the box would be painted over the frame.
    painter.setClipRect(inside);
    painter.drawPixmap(inside.topLeft(), picture_);
}

HelpButtonPicture::HelpButtonPicture(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFixedSize(scaled(QSize(31, 25)));
    setIconSize(scaled(QSize(22, 18)));
    setFocusPolicy(Qt::NoFocus);
}

}  // namespace skimora
