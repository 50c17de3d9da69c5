#pragma once

namespace skimora {

// Tells Qt's accessibility how the help window's parts read to assistive tools: the window as a
// window; each page as a page named by its heading; headings as headings; each paragraph of a
// page's box as one piece of text, its links and pictures its parts; the box as a named pane;
// pictures as pictures. Once per program, before the first help window is built; calling it
// again changes nothing.
void installHelpAccessibility();

}  // namespace skimora
