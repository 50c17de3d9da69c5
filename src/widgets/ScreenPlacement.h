#pragma once

#include <QMargins>
#include <QRect>

class QScrollArea;
class QWidget;

namespace skimora {

// Where a window's frame goes so that it lies within the screen's available area: at the wanted
// place and size where that fits; moved in where it would stick out; and no larger than the
// area.
QRect fittedFrame(const QRect& wantedFrame, const QRect& available);

// The frame the window system puts around a top-level window: the platform's figure once it
// knows it, else room for a title bar above the window.
QMargins expectedFrameMargins(const QWidget* window);

// Moves and, where need be, shrinks a top-level window so that its frame lies within its
// screen's available area; a window that fits stays as it is. For a window about to be shown.
void keepWithinScreen(QWidget* window);

// As keepWithinScreen, for a window whose least size can be more than the screen holds (a large
// font on a small screen): then `scrolling`, a part of the window in one of its layouts, moves
// into a scroll area in its place, which follows the focus, and the window shrinks to the screen.
void fitWithinScreen(QWidget* window, QWidget* scrolling);

}  // namespace skimora

namespace skimora {

// Keeps the control with the keyboard focus in view in the area, however the focus came there:
// Qt's own scroll area follows the focus only when Tab moves it within the area.
void scrollToFocus(QScrollArea* area);

}  // namespace skimora
