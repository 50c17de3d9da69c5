#pragma once

#include <QColor>
#include <QList>
#include <QSize>

class QPalette;
class QStyle;
class QTabWidget;
class QWidget;

namespace skimora {

// The colour the style paints behind a control, the ground its border and its focus mark stand
// on: the page of the tab widget it is on, the nearest widget under it that fills its own
// background (a scroll area's contents, a panel given a colour), or its window.
QColor groundBehind(const QWidget* widget);

// The lightest and the darkest shade of the face the style paints a raised button of this size
// in, under its outline: where a button's picture and focus mark lie. `widget`: the button, if
// there is one.
QList<QColor> buttonFaceShades(const QStyle* style, const QPalette& palette, const QSize& size,
                               const QWidget* widget = nullptr);

// The colour the style fills a tab widget's pages with. It need not be the window's: Fusion
// paints the pages lighter, much lighter on a dark palette.
QColor tabPageColor(const QTabWidget* tabs);

}  // namespace skimora
