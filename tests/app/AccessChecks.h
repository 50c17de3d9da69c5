#pragma once

// What the accessibility tests of both windows share: the palettes and fonts a desktop may set,
// the contrast measure of the Web Content Accessibility Guidelines, worked out here from its
// definition, and a walk through a window's Tab order.

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

namespace skimora::test {

// ---- Contrast (WCAG 2.x, "contrast ratio" and "relative luminance")

inline double channelToLinear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double relativeLuminance(const QColor& color) {
    const QColor c = color.toRgb();
    return 0.2126 * channelToLinear(c.red()) + 0.7152 * channelToLinear(c.green()) +
           0.0722 * channelToLinear(c.blue());
}

inline double contrast(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Large text, which needs 3:1 instead of 4.5:1: 18 points, or 14 points bold; a point is 4/3 of
// a pixel.
inline double textContrastNeeded(const QFont& font) {
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4.0 / 3.0;
    return px >= 24.0 || (font.bold() && px >= 18.66) ? 3.0 : 4.5;
}

// The colour most of the pixels of the area that `counted` takes have, and how many have it.
template <typename Counted>
std::pair<QColor, int> commonestColorOf(const QImage& image, const QRect& area, Counted counted) {
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (counted(x, y)) {
                ++counts[image.pixel(x, y)];
            }
        }
    }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return {QColor::fromRgb(best), most};
}

// The colour most pixels of the area have, and how many have it.
inline std::pair<QColor, int> commonestColor(const QImage& image, const QRect& area) {
    return commonestColorOf(image, area, [](int, int) { return true; });
}

// The background a label's text is drawn on: the colour most of its pixels have.
inline QColor mostCommonColor(const QImage& image, const QRect& area) {
    return commonestColor(image, area).first;
}

// The ground of a control: the colour most of its pixels have where it is flat; where a style
// paints it in shades (a button's gradient), the middle one by lightness of the pixels on a ring
// just inside its edge.
inline QColor groundColor(const QImage& image, const QRect& area) {
    const auto [common, count] = commonestColor(image, area);
    const QRect inside = area & image.rect();
    if (count * 10 >= inside.width() * inside.height() * 3) {
        return common;
    }
    constexpr int kInset = 3;
    const QRect ring = inside.adjusted(kInset, kInset, -kInset, -kInset);
    QList<QColor> pixels;
    for (int x = ring.left(); x <= ring.right(); ++x) {
        pixels << image.pixelColor(x, ring.top()) << image.pixelColor(x, ring.bottom());
    }
    for (int y = ring.top(); y <= ring.bottom(); ++y) {
        pixels << image.pixelColor(ring.left(), y) << image.pixelColor(ring.right(), y);
    }
    if (pixels.isEmpty()) {
        return common;
    }
    std::sort(pixels.begin(), pixels.end(), [](const QColor& a, const QColor& b) {
        return relativeLuminance(a) < relativeLuminance(b);
    });
    return pixels.at(pixels.size() / 2);
}

// ---- Palettes a desktop may set

// A dark palette as dark desktop themes make it (the colours of a common one).
inline QPalette darkPalette() {
    QPalette p(QColor(0x31, 0x36, 0x3b));
    const auto set = [&p](QPalette::ColorRole role, QColor c) { p.setColor(role, c); };
    set(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    set(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
    set(QPalette::Base, QColor(0x23, 0x26, 0x29));
    set(QPalette::AlternateBase, QColor(0x31, 0x36, 0x3b));
    set(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
    set(QPalette::Button, QColor(0x31, 0x36, 0x3b));
    set(QPalette::ButtonText, QColor(0xef, 0xf0, 0xf1));
    set(QPalette::ToolTipBase, QColor(0x31, 0x36, 0x3b));
    set(QPalette::ToolTipText, QColor(0xef, 0xf0, 0xf1));
    set(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    set(QPalette::HighlightedText, QColor(0xef, 0xf0, 0xf1));
    set(QPalette::Link, QColor(0x29, 0x80, 0xb9));
    set(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(0x6e, 0x71, 0x75));
    }
    return p;
}

// A dark palette as a well-known recipe for one makes it: its tooltip colours are white text on
// a white tip.
inline QPalette darkPaletteWithBlankTips() {
    QPalette p(QColor(53, 53, 53));
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(25, 25, 25));
    p.setColor(QPalette::AlternateBase, QColor(53, 53, 53));
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// A dark palette whose controls stand on lighter grounds than its window: qt6ct's "darker"
// scheme. Fusion paints its tab pages (83,83,85) on a window of (34,32,32), so that a mark
// readable on the window can be faint on the page.
inline QPalette darkPaletteWithLightPages() {
    QPalette p(QColor(0x42, 0x42, 0x45), QColor(0x22, 0x20, 0x20));
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::WindowText, QColor(0xff, 0xff, 0xff)},
        {QPalette::Button, QColor(0x42, 0x42, 0x45)},
        {QPalette::Light, QColor(0x97, 0x97, 0x97)},
        {QPalette::Midlight, QColor(0x5e, 0x5c, 0x5b)},
        {QPalette::Dark, QColor(0x30, 0x2f, 0x2e)},
        {QPalette::Mid, QColor(0x4a, 0x49, 0x47)},
        {QPalette::Text, QColor(0xff, 0xff, 0xff)},
        {QPalette::BrightText, QColor(0xff, 0xff, 0xff)},
        {QPalette::ButtonText, QColor(0xff, 0xff, 0xff)},
        {QPalette::Base, QColor(0x3d, 0x3d, 0x3d)},
        {QPalette::Window, QColor(0x22, 0x20, 0x20)},
        {QPalette::Shadow, QColor(0xe7, 0xe4, 0xe0)},
        {QPalette::Highlight, QColor(0x12, 0x60, 0x8a)},
        {QPalette::HighlightedText, QColor(0xf9, 0xf9, 0xf9)},
        {QPalette::Link, QColor(0x09, 0x86, 0xd3)},
        {QPalette::LinkVisited, QColor(0xa7, 0x0b, 0x06)},
        {QPalette::AlternateBase, QColor(0x5c, 0x5b, 0x5a)},
        {QPalette::ToolTipBase, QColor(0x3f, 0x3f, 0x36)},
        {QPalette::ToolTipText, QColor(0xff, 0xff, 0xff)},
        {QPalette::PlaceholderText, QColor(0xff, 0xff, 0xff, 0x80)},
    };
    for (const auto& [role, color] : roles) {
        p.setColor(role, color);
    }
    for (auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText}) {
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    }
    return p;
}

// Sets the application's palette and font for one test and puts the stock ones back after it.
class DesktopLook {
public:
    DesktopLook(const QPalette& palette, int pointSize) {
        QApplication::setPalette(palette);
        if (pointSize > 0) {
            QFont f = stockFont_;
            f.setPointSize(pointSize);
            QApplication::setFont(f);
        }
    }
    ~DesktopLook() {
        QApplication::setPalette(stockPalette_);
        QApplication::setFont(stockFont_);
    }
    DesktopLook(const DesktopLook&) = delete;
    DesktopLook& operator=(const DesktopLook&) = delete;

    static QPalette stockPalette() { return stock().palette; }

private:
    struct Stock {
        QPalette palette = QApplication::palette();
        QFont font = QApplication::font();
    };
    static const Stock& stock() {
        static const Stock s;
        return s;
    }
    QPalette stockPalette_ = stock().palette;
    QFont stockFont_ = stock().font;
};

// ---- The Tab order

// The controls Tab visits from `start` until the focus comes back to it, `start` first; empty
// when it does not come back within `limit` presses (a trap, or a walk out of the window).
inline QList<QWidget*> tabCycle(QWidget* start, Qt::Key key = Qt::Key_Tab, int limit = 80) {
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited{start};
    for (int i = 0; i < limit; ++i) {
        QWidget* now = QApplication::focusWidget();
        if (!now || now->window() != start->window()) {
            return {};
        }
        QTest::keyClick(now, key);
        QWidget* next = QApplication::focusWidget();
        if (next == start) {
            return visited;
        }
        visited << next;
    }
    return {};
}

inline QString describe(const QList<QWidget*>& widgets) {
    QStringList names;
    for (const QWidget* w : widgets) {
        names << (w ? QString::fromLatin1(w->metaObject()->className()) + u':' + w->objectName()
                    : QStringLiteral("<none>"));
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace skimora::test
