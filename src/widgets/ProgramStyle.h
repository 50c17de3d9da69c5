#pragma once

namespace skimora {

// Puts the program's style in front of the application's style, once QApplication is made and
// before the main window is built. It draws the menu bar's overflow button (shown only when the
// menus do not fit) with QPainter instead of reading the stock PNG for it: reading that PNG
// makes Qt look at every image-format plugin and load five libraries it never uses, the
// largest single cost of building the window. It also draws the mark of the keyboard focus,
// every control's, as a line that stands out from its ground at 3:1 at least, on any palette
// (styles' own marks can be as faint as 1.7:1). Everything else is the application's own style.
// Calling it again changes nothing.
void useProgramStyle();

}  // namespace skimora
