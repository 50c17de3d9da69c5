#include "ReadableColor.h"

#include <QFont>
#include <QGuiApplication>
#include <QList>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

namespace skimora {

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The font's size in CSS pixels, the unit the guidelines' point sizes are stated in.
double cssPixels(const QFont& font) {
    if (font.pixelSize() > 0) {
        return font.pixelSize();
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return font.pointSizeF() * dpi / 72.0;
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double neededContrast(const QFont& font) {
    constexpr double kPixelsPerPoint = 96.0 / 72.0;
    const double px = cssPixels(font);
    const bool large = px >= 18 * kPixelsPerPoint || (font.bold() && px >= 14 * kPixelsPerPoint);
    return large ? 3.0 : 4.5;
}

QColor readableColor(const QColor& wanted, const QColor& background, double needed) {
    if (contrastRatio(wanted, background) >= needed) {
        return wanted;
    }
    const bool darker =
        contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background);
    const QColor extreme = darker ? QColor(Qt::black) : QColor(Qt::white);
    const float hue = wanted.hslHueF();
    const float saturation = wanted.hslSaturationF();
    // Luminance grows with HSL lightness at a fixed hue and saturation: the lightness nearest to
    // the wanted one that reaches the contrast lies between it and the extreme.
    float reaching = darker ? 0.0f : 1.0f;
    float failing = wanted.lightnessF();
    const auto at = [&](float lightness) {
        return QColor::fromHslF(std::max(hue, 0.0f), saturation, lightness);
    };
    if (contrastRatio(at(reaching), background) < needed) {
        return extreme;
    }
    for (int step = 0; step < 24; ++step) {
        const float middle = (reaching + failing) / 2;
        if (contrastRatio(at(middle), background) >= needed) {
            reaching = middle;
        } else {
            failing = middle;
        }
    }
    // In eight bits a channel, as it is painted.
    QColor found = QColor::fromRgb(at(reaching).rgb());
    // Eight bits a channel can round the colour back below the mark.
    while (contrastRatio(found, background) < needed && found != extreme) {
        found = darker ? QColor(std::max(found.red() - 1, 0), std::max(found.green() - 1, 0),
                                std::max(found.blue() - 1, 0))
                       : QColor(std::min(found.red() + 1, 255), std::min(found.green() + 1, 255),
                                std::min(found.blue() + 1, 255));
    }
    return found;
}

QColor readableOnPanels(const QColor& wanted, const QPalette& palette, double needed,
                        const QColor& ground) {
    const QColor window = palette.color(QPalette::Window);
    const bool dark = contrastRatio(window, Qt::white) > contrastRatio(window, Qt::black);
    QList<QColor> grounds{window, palette.color(QPalette::Button), palette.color(QPalette::Base),
                          dark ? window.lighter(135) : window.darker(110)};
    if (ground.isValid()) {
        grounds.prepend(ground);
    }
    // Each shade found is readable on the grounds before it too, as long as they lie on the same
    // side; a few rounds settle palettes that mix light and dark grounds as well as they can be.
    QColor found = wanted;
    for (int round = 0; round < 3; ++round) {
        const QColor before = found;
        for (const QColor& g : grounds) {
            found = readableColor(found, g, needed);
        }
        if (found == before) {
            break;  // readable on all of them
        }
    }
    return found;
}

QColor readableOnAll(const QColor& wanted, const QList<QColor>& grounds, double needed) {
    const auto reaches = [&](const QColor& c) {
        return std::all_of(grounds.cbegin(), grounds.cend(),
                           [&](const QColor& g) { return contrastRatio(c, g) >= needed; });
    };
    if (reaches(wanted)) {
        return wanted;
    }
    // With grounds on either side of a shade, no halving search holds: every lightness is tried,
    // in eight-bit steps, from the wanted one outwards.
    const float hue = std::max(wanted.hslHueF(), 0.0f);
    const float saturation = wanted.hslSaturationF();
    const int from = wanted.lightness();
    for (int step = 1; step <= 255; ++step) {
        for (const int lightness : {from - step, from + step}) {
            if (lightness < 0 || lightness > 255) {
                continue;
            }
            const QColor shade = QColor::fromRgb(
                QColor::fromHslF(hue, saturation, static_cast<float>(lightness) / 255).rgb());
            if (reaches(shade)) {
                return shade;
            }
        }
    }
    return QColor();
}

TextColors tooltipColors(const QPalette& palette) {
    constexpr double kText = 4.5;
    for (const auto& [back, text] : {std::pair{QPalette::ToolTipBase, QPalette::ToolTipText},
                                     std::pair{QPalette::Base, QPalette::Text}}) {
        if (contrastRatio(palette.color(back), palette.color(text)) >= kText) {
            return {palette.color(back), palette.color(text)};
        }
    }
    const QColor back = palette.color(QPalette::Base);
    return {back, readableColor(palette.color(QPalette::Text), back, kText)};
}

}  // namespace skimora
