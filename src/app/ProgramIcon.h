#pragma once

#include <QIcon>

namespace skimora {

// The program's icon, the same picture as the one installed for the desktop
// (data/icons/example.skimora.Skimora.svg), built into the program as a Qt resource. Named apart
// from QWidget::windowIcon(), which a call inside the window's own code would find first.
QIcon programIcon();

}  // namespace skimora
