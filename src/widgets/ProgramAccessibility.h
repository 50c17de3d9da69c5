#pragma once

namespace skimora {

// Mends, for the whole program, how Qt's own controls read to assistive tools; once QApplication
// is made and before any window is built (calling it again changes nothing):
// - every tab bar reports its shown tab as `selected` (TabBarAccessible);
// - a text box that takes the focus is announced before its text is selected. Taking the focus
//   from Tab, a text box selects its whole text as it receives the focus, and Qt tells assistive
//   tools of the caret and the selection from there, before it tells them of the focus itself;
//   a screen reader then takes the caret's move for the change of focus and says nothing, or
//   only the selected text. The focus is told first, as the text box receives it.
void useProgramAccessibility();

}  // namespace skimora
