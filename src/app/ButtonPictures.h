#pragma once

#include <QIcon>
#include <QPixmap>

namespace skimora {

// The pictures of the window: drawn, so they stay sharp at any screen scale. Each button
// icon carries its own picture for the enabled and the disabled state.
enum class ButtonPicture { Search, Research, Stop, Skip, Exit };

QIcon buttonIcon(ButtonPicture which);
QPixmap rosePicture(int width, int height);

}  // namespace skimora
