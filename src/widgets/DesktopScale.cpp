/*
 * Sizes are multiplied by textScale(), which reads the application font afresh on each call, so a
 * font change reaches later calls but not sizes already handed out.
 */
#include "DesktopScale.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace skimora {

double textScale() {
    constexpr double kStockPixels = 12.0;
    const QFont font = QApplication::font();
    double pixels = font.pixelSize();
    // pixelSize() is -1 for a font set in points; 13.5 points at 96 dpi give 18 pixels, a factor
    // of 1.5.
    if (pixels <= 0) {
        // Read from the font and the screen alone: nothing is loaded for it.
        const QScreen* screen = QGuiApplication::primaryScreen();
        pixels = font.pointSizeF() * (screen ? screen->logicalDotsPerInchY() : 96.0) / 72.0;
    }
    return std::max(1.0, pixels / kStockPixels);
}

int scaled(int pixels) {
    return static_cast<int>(std::lround(pixels * textScale()));
}

QSize scaled(QSize size) {
    const double k = textScale();
    return {static_cast<int>(std::lround(size.width() * k)),
            static_cast<int>(std::lround(size.height() * k))};
}

QFont scaledFont(int pixels, bool bold) {
    QFont f = QApplication::font();
    // Callers pass the unscaled size; one already scaled would grow twice.
    f.setPixelSize(scaled(pixels));
    f.setBold(bold);
    return f;
}

}  // namespace skimora
