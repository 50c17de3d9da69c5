/*
 * Brings a top-level window's whole frame, title bar included, into the screen's available area.
 * The fitting is done on the frame: margins are added to the window's geometry, the sum is fitted,
 * and the same margins come off again before it is set. Where the content asks for more room than
 * there is, fitWithinScreen first lowers the window's least size through a scroll area and only
 * then fits the frame.
 */
#include "ScreenPlacement.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace skimora {

QRect fittedFrame(const QRect& wantedFrame, const QRect& available) {
    // Shrunk before it is moved: a size within the area keeps each upper bound below from falling
    // under its lower one, which std::clamp requires.
    const QSize size = wantedFrame.size().boundedTo(available.size());
    QRect frame(wantedFrame.topLeft(), size);
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 1919, a frame 800
    // wide wanted at 1500 moves to 1919 - 800 + 1 = 1120.
    frame.moveLeft(
        std::clamp(frame.left(), available.left(), available.right() - size.width() + 1));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() - size.height() + 1));
    return frame;
}

QMargins expectedFrameMargins(const QWidget* window) {
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins known = handle->frameMargins();
        if (!known.isNull()) {
            return known;
        }
    }
    // Null margins are true of a frameless window, so it gets no room for a title bar.
    if (window->windowFlags() & Qt::FramelessWindowHint) {
        return {};
    }
    // Before a window is first mapped most window systems have not told its frame yet.
    return {0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0};
}

void keepWithinScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) {
        return;
    }
    const QMargins frame = expectedFrameMargins(window);
    const QRect wanted = window->geometry().marginsAdded(frame);
    const QRect fitted = fittedFrame(wanted, screen->availableGeometry());
    if (fitted != wanted) {
        window->setGeometry(fitted.marginsRemoved(frame));
    }
}

void fitWithinScreen(QWidget* window, QWidget* scrolling) {
    const QScreen* screen = window->screen();
    if (!screen) {
        return;
    }
    const QSize room =
        screen->availableGeometry().marginsRemoved(expectedFrameMargins(window)).size();
    const QSize least = window->minimumSizeHint();
    QLayout* holder = scrolling->parentWidget() ? scrolling->parentWidget()->layout() : nullptr;
    if ((least.width() > room.width() || least.height() > room.height()) && holder) {
        auto* area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        area->setFocusPolicy(Qt::NoFocus);
        area->setWidgetResizable(true);
        area->viewport()->setBackgroundRole(QPalette::Window);
        // replaceWidget hands the old layout item to the caller, who must delete it; the widget it
        // held lives on.
        delete holder->replaceWidget(scrolling, area);
        // Only after the swap, as setWidget gives `scrolling` a new parent and so takes it out of
        // the layout replaceWidget searches.
        area->setWidget(scrolling);
        scrollToFocus(area);
        // The window's least size is now the scroll area's.
        holder->activate();
        // The outer layout keeps its old least size until told; that size would stop the window
        // from shrinking below.
        window->layout()->invalidate();
        window->layout()->activate();
    }
    keepWithinScreen(window);
}

void scrollToFocus(QScrollArea* area) {
    // With the area as context the connection ends when the area does, so the captured pointer is
    // not used after that.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        QWidget* content = area->widget();
        if (!now || !content || !content->isAncestorOf(now)) {
            return;
        }
        // The whole control where it fits, not only a text field's cursor, as Qt would: its
        // focus mark goes round all of it.
        constexpr int kMargin = 8;
        const QRect shown(now->mapTo(content, QPoint(0, 0)), now->size());
        // ensureVisible takes a point and the margins round it: half the control's size plus
        // kMargin, so a control 100 wide asks for 58 on either side of its centre.
        area->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + kMargin,
                            shown.height() / 2 + kMargin);
    });
}

}  // namespace skimora
