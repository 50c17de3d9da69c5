#pragma once

class QWidget;

namespace skimora {

// Puts the program's style in front of the application's style, once QApplication is made and
// before the main window is built. It draws the menu bar's overflow button (shown only when the
// menus do not fit) with QPainter instead of reading the stock PNG for it: reading that PNG
// makes Qt look at every image-format plugin and load five libraries it never uses, the
// largest single cost of building the window. It also draws the mark of the keyboard focus,
// every control's, as a line that stands out at 3:1 at least from the ground the control stands
// on (the tab page, the panel, the window) and from the control's own colour under the mark, on
// any palette (styles' own marks can be as faint as 1.7:1); a text box's focus as a frame 3:1
// against the ground, the box, and its unfocused outline where any colour can be. Under Fusion
// the outlines of text boxes, check boxes, radio buttons and buttons stand out from their ground
// at 3:1 (Fusion's own can be 1.8:1), as near to Fusion's shade as that allows. It also
// gives tooltips the colours of the windows' notes where the palette's tooltip colours are
// unreadable (white on white, as some dark palettes have them). Everything else is the
// application's own style. Calling it again changes nothing.
void useProgramStyle();

// Draws the style's focus mark over a control that takes the focus but draws no mark of its own
// (a label), from its paintEvent once it has drawn itself.
void paintFocusMark(QWidget* widget);

}  // namespace skimora
