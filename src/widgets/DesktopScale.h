#pragma once

#include <QFont>
#include <QSize>

namespace skimora {

// How much larger than the stock size the desktop asks text to be: the application font's size
// over the size of Qt's own default font (9 points at 96 dots per inch, 12 pixels), and never
// less than 1. The windows' stated pixel sizes are their sizes at the stock font, and they grow by
// this factor, so that a desktop set to large text gets larger windows with room for it.
double textScale();

// A stated size, at the desktop's text size.
int scaled(int pixels);
QSize scaled(QSize size);

// The application font (its family and style) at a stated pixel size, scaled.
QFont scaledFont(int pixels, bool bold);

}  // namespace skimora
