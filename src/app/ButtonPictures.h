#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>

namespace skimora {

// The pictures of the window: drawn, so they stay sharp at any screen scale. Each button
// icon carries its own picture for the enabled and the disabled state. Their lines and shapes
// stand out from the palette's button colour at 3:1 at least: in their own colours where those
// do, as on the usual light palettes, else in colours of the same hues that do; the disabled
// pictures in grey.
enum class ButtonPicture { Search, Research, Stop, Skip, Exit };

QIcon buttonIcon(ButtonPicture which, const QPalette& palette);
// The promotion's rose, at a size in pixels of the window, for a screen of the given pixel ratio.
QPixmap rosePicture(QSize size, qreal devicePixelRatio);

}  // namespace skimora
