#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace skimora::cli {

// Text as a terminal can show it without acting on it. A page title or a failure's message
// comes from a server or from someone else's list, and a terminal obeys the control
// characters in what it prints: ESC starts sequences that clear the screen, retitle the
// window, write the clipboard (OSC 52) or hide a link's target (OSC 8). So every character a
// terminal acts on is shown as a visible escape instead:
//   - tab, CR and LF as a blank, so that a cell stays one field and a status one line;
//   - the other C0 controls and DEL in caret notation: ESC as ^[, BEL as ^G, DEL as ^?;
//   - the C1 controls (U+0080 to U+009F; a lone byte 0x9B of a Latin-1 title is U+009B, a CSI
//     to many terminals) and the explicit BiDi controls (embeddings, overrides and isolates,
//     U+202A to U+202E and U+2066 to U+2069) as <U+009B>, <U+202E>. A terminal that lays out
//     right-to-left text would let an override turn the rest of the line around, the address
//     beside the title included, so that the line shows an address it does not hold; real
//     titles have no use for explicit overrides, and the marker keeps the fact visible.
// Everything else, right-to-left letters and the implicit marks included, is kept.
QString terminalSafe(QString text);

// A core text (a grid cell, a status text, a message: 8-bit bytes) as the window shows it,
// made safe as above.
QString terminalSafeCore(std::string_view bytes);

// Whether every byte is printable ASCII, a blank to a tilde: such a text is shown as it is, by
// every rule above, and is copied without being decoded.
bool isPrintableAscii(std::string_view bytes);

// A core text as the contents of a JSON string (no quotes around it), the text as the window
// shows it, in UTF-8: the quote and the backslash escaped, the C0 controls as JSON's short
// escapes or \u escapes, and DEL, the C1 controls and the BiDi controls above also as \u
// escapes: the same text to a JSON reader, and safe on a terminal.
std::string jsonStringContents(std::string_view bytes);

}  // namespace skimora::cli
