/*
 * Paints the window's button icons and the rose with vector shapes at the pixel size asked for.
 * buttonIcon() only stores the picture's kind and the palette in an icon engine; the drawing waits
 * until Qt asks the engine for a pixmap. That request passes from pixmap() through paint(), which
 * fits a fixed square to the target, to drawPicture(), which chooses the colours and draws.
 * rosePicture() stands apart: it draws at once, in fixed colours, and keeps nothing.
 */
#include "ButtonPictures.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <vector>

#include "ReadableColor.h"
#include "WidgetGround.h"

namespace skimora {

namespace {

// A shape's coordinates plus half its pen width must stay within this square, or the pixmap's edge
// cuts it: the magnifying glass's handle ends at 56 with a pen of 10 and so reaches 61.
constexpr int kSize = 64;  // the pictures' own square, scaled to the size shown

void drawPicture(QPainter& p, ButtonPicture which, bool enabled, const QPalette& palette) {
    // Lines and shapes are no text: 3:1 against the button, a little more for the shades a style
    // paints it in.
    constexpr double kShape = 3.3;
    // The style shades a button's face from its palette colour, lighter on a dark palette.
    QList<QColor> grounds{palette.color(QPalette::Button)};
    grounds << buttonFaceShades(QApplication::style(), palette, QSize(32, 24));
    const auto readable = [&](const QColor& c) {
        // One colour has to do on the plain button colour and on every shade in the list; an
        // invalid result means none was found, and the palette's panels decide instead.
        const QColor onFace = readableOnAll(c, grounds, kShape);
        return onFace.isValid()
                   ? onFace
                   : readableOnPanels(c, palette, kShape, palette.color(QPalette::Button));
    };
    const QColor ink = readable(enabled ? QColor(0, 0, 128) : QColor(150, 150, 150));
    const QColor accent = readable(enabled ? QColor(200, 0, 0) : QColor(170, 170, 170));
    const QColor go = readable(enabled ? QColor(0, 140, 0) : QColor(165, 165, 165));
    p.setRenderHint(QPainter::Antialiasing);
    switch (which) {
        case ButtonPicture::Search: {  // a magnifying glass
            p.setPen(QPen(ink, 7));
            p.setBrush(enabled ? QColor(200, 230, 255) : QColor(230, 230, 230));
            p.drawEllipse(QRectF(8, 6, 32, 32));
            p.setPen(QPen(ink, 10, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(37, 35), QPointF(56, 54));
            break;
        }
        case ButtonPicture::Research: {  // a circular arrow
            p.setPen(QPen(go, 8, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock:
            // the arc runs from 60 to 330 degrees and leaves a quarter open. The head sits over
            // its start, near (42, 15).
            p.drawArc(QRectF(12, 12, 40, 40), 60 * 16, 270 * 16);
            QPainterPath head;
            head.moveTo(44, 4);
            head.lineTo(58, 20);
            head.lineTo(38, 24);
            head.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(go);
            p.drawPath(head);
            break;
        }
        case ButtonPicture::Stop: {  // an octagon
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            QPolygonF oct;
            for (const auto& pt :
                 {QPointF(22, 6), QPointF(42, 6), QPointF(58, 22), QPointF(58, 42), QPointF(42, 58),
                  QPointF(22, 58), QPointF(6, 42), QPointF(6, 22)}) {
                oct << pt;
            }
            p.drawPolygon(oct);
            // The bar is painted after the octagon, which would otherwise cover it.
            p.setBrush(Qt::white);
            p.drawRect(QRectF(16, 28, 32, 8));
            break;
        }
        case ButtonPicture::Skip: {  // two forward triangles
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawPolygon(QPolygonF({QPointF(6, 10), QPointF(32, 32), QPointF(6, 54)}));
            p.drawPolygon(QPolygonF({QPointF(32, 10), QPointF(58, 32), QPointF(32, 54)}));
            break;
        }
        case ButtonPicture::Exit: {  // a door with an arrow
            p.setPen(QPen(ink, 5));
            p.setBrush(enabled ? QColor(240, 220, 170) : QColor(225, 225, 225));
            p.drawRect(QRectF(8, 6, 28, 52));
            p.setPen(QPen(accent, 7, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(28, 32), QPointF(56, 32));
            p.drawLine(QPointF(46, 22), QPointF(56, 32));
            p.drawLine(QPointF(46, 42), QPointF(56, 32));
            break;
        }
    }
}

// A button's picture, drawn when a size of it is first asked for, at that size: nothing is
// drawn for a state never shown (most buttons are never disabled), and nothing is scaled.
class ButtonPictureEngine : public QIconEngine {
public:
    ButtonPictureEngine(ButtonPicture which, const QPalette& palette)
        : which_(which), palette_(palette), disabled_(palette) {
        // Colour lookups that name no group now read the disabled one, so drawPicture() needs no
        // case of its own for it.
        disabled_.setCurrentColorGroup(QPalette::Disabled);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->translate(rect.topLeft());
        // The division is in floating point: 24 pixels give 0.375, where whole numbers would give
        // 0. The two axes scale apart, so a rect that is not square stretches the picture.
        painter->scale(rect.width() / double(kSize), rect.height() / double(kSize));
        const bool enabled = mode != QIcon::Disabled;
        drawPicture(*painter, which_, enabled, enabled ? palette_ : disabled_);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const bool enabled = mode != QIcon::Disabled;
        for (const Drawn& d : drawn_) {
            // Normal, active and selected modes share one picture, and the on/off state plays no
            // part.
            if (d.size == size && d.enabled == enabled) {
                return d.pixmap;
            }
        }
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        // An empty size makes a null pixmap, on which no painter can begin; it is returned as it
        // is.
        if (!size.isEmpty()) {
            QPainter p(&pm);
            paint(&p, QRect(QPoint(), size), mode, state);
        }
        // A button shows one or two sizes; a style that asks for ever new ones starts over.
        if (drawn_.size() >= 8) {
            drawn_.clear();
        }
        drawn_.push_back({size, enabled, pm});
        return pm;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // The shorter side decides, which keeps the picture undistorted: 32 by 24 gives 24 by 24.
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    // QIcon calls this when a shared icon must detach; the copy takes the palettes and the
    // pictures drawn so far along.
    QIconEngine* clone() const override { return new ButtonPictureEngine(*this); }

private:
    struct Drawn {
        QSize size;
        bool enabled;
        QPixmap pixmap;
    };
    ButtonPicture which_;
    // Held by value, as drawing happens long after the constructor; an icon keeps these colours,
    // so a changed palette needs a new icon.
    QPalette palette_;
    QPalette disabled_;
    std::vector<Drawn> drawn_;
};

}  // namespace

QIcon buttonIcon(ButtonPicture which, const QPalette& palette) {
    // The icon takes ownership of the engine.
    return QIcon(new ButtonPictureEngine(which, palette));
}

QPixmap rosePicture(QSize size, qreal devicePixelRatio) {
    const int width = size.width();
    const int height = size.height();
    QPixmap pm(size * devicePixelRatio);
    // Set before the painter begins, so that all below is in window pixels: 50 by 80 at ratio 2 is
    // a pixmap of 100 by 160, still drawn on as 50 by 80.
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal cx = width / 2.0;
    p.setPen(QPen(QColor(0, 120, 0), 4));
    // The pen's square cap adds half its width, 2, so the stem ends exactly at the bottom edge.
    p.drawLine(QPointF(cx, height * 0.42), QPointF(cx, height - 2));
    p.setBrush(QColor(0, 150, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(cx, height * 0.6, width * 0.22, height * 0.12));
    p.setBrush(QColor(210, 0, 40));
    for (int i = 0; i < 5; ++i) {
        // Each petal turns about the flower's centre from an unturned painter; without the save
        // and restore the shifts and turns would add up.
        p.save();
        p.translate(cx, height * 0.28);
        p.rotate(i * 72.0);
        p.drawEllipse(QRectF(-width * 0.12, -height * 0.22, width * 0.24, height * 0.22));
        p.restore();
    }
    // Drawn last, to cover the point where the petals meet.
    p.setBrush(QColor(150, 0, 30));
    p.drawEllipse(QPointF(cx, height * 0.28), width * 0.09, height * 0.08);
    return pm;
}

}  // namespace skimora
