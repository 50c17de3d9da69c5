#pragma once

#include <QColor>
#include <QList>

class QFont;
class QPalette;

namespace skimora {

// Colours that stay readable on whatever palette the desktop gives: the contrast measure of the
// Web Content Accessibility Guidelines (WCAG 2) and colours of a given hue that reach it.

// The contrast ratio of two opaque colours, from 1 (alike) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// The contrast text in this font needs: 3:1 for large text (18 points, or 14 points bold),
// 4.5:1 for all other text.
double neededContrast(const QFont& font);

// `wanted` itself where it reaches `needed` against `background`. Otherwise the colour of the
// same hue and saturation nearest to it that does, darker on a light background and lighter on
// a dark one; black or white where no colour of that hue reaches it.
QColor readableColor(const QColor& wanted, const QColor& background, double needed);

// `wanted`, or a shade of its hue, that reaches `needed` against every ground a control may stand
// on in this palette: `ground` where given, the window, button and base colours, and the shade
// of the window styles paint panels and group frames in (lighter on a dark palette, darker on a
// light one). For marks and pictures drawn where the exact ground is not known.
QColor readableOnPanels(const QColor& wanted, const QPalette& palette, double needed,
                        const QColor& ground = QColor());

// `wanted` where it reaches `needed` against every one of `grounds`; else the colour of its hue
// and saturation nearest to it in lightness, darker or lighter, that does. An invalid colour
// where none does (grounds on both sides of every shade, too close to each other).
QColor readableOnAll(const QColor& wanted, const QList<QColor>& grounds, double needed);

// A background and the text colour on it.
struct TextColors {
    QColor background;
    QColor text;
};

// The palette's tooltip colours, for the notes of both windows (the result list, the help
// pages' boxes), where text in them is readable, as on the usual palettes. A palette can leave
// them unreadable (light text on a light tip, say): then its text colours on its base.
TextColors tooltipColors(const QPalette& palette);

}  // namespace skimora
