#include "ProgramStyle.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace skimora {

namespace {

// Two chevrons pointing the way the hidden items continue: right for a horizontal bar, down for
// a vertical one; in the palette's button text colour, as the stock picture is dark on the
// button.
QPixmap extensionPicture(bool horizontal, const QColor& ink, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const qreal s = size;
    for (const qreal at : {0.25, 0.5}) {
        QPolygonF chevron;
        if (horizontal) {
            chevron << QPointF(s * at, s * 0.25) << QPointF(s * (at + 0.2), s * 0.5)
                    << QPointF(s * at, s * 0.75);
        } else {
            chevron << QPointF(s * 0.25, s * at) << QPointF(s * 0.5, s * (at + 0.2))
                    << QPointF(s * 0.75, s * at);
        }
        p.drawPolyline(chevron);
    }
    return pm;
}

// Fusion's group box frame, its own picture. Read as what it is, a PNG: a read that leaves the
// format to be found asks every image-format plugin first, and so loads them all.
QPixmap fusionGroupBoxPicture() {
    QImageReader reader(
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

class ProgramStyle : public QProxyStyle {
public:
    explicit ProgramStyle(QStyle* base)
        : QProxyStyle(base),
          fusion_(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameGroupBox && fusion_) {
            drawFusionGroupBoxFrame(option, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton ||
            which == SP_ToolBarVerticalExtensionButton) {
            const QColor ink = QApplication::palette().color(QPalette::ButtonText);
            QIcon icon;
            for (const int size : {16, 32}) {
                icon.addPixmap(
                    extensionPicture(which == SP_ToolBarHorizontalExtensionButton, ink, size));
            }
            return icon;
        }
        return QProxyStyle::standardIcon(which, option, widget);
    }

private:
    // As Fusion draws it: the picture stretched over the frame, below the title, whose height is
    // that of the check box or of the title's text, whichever is taller.
    void drawFusionGroupBoxFrame(const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
        constexpr int kTopMargin = 3;  // Fusion's space above the frame
        if (groupBoxPicture_.isNull()) {
            groupBoxPicture_ = fusionGroupBoxPicture();
        }
        int top = kTopMargin;
        const auto* box = qobject_cast<const QGroupBox*>(widget);
        if (!box || box->isCheckable() || !box->title().isEmpty()) {
            top += std::max(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height());
        }
        qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6),
                          groupBoxPicture_);
    }

    const bool fusion_;
    mutable QPixmap groupBoxPicture_;
};

}  // namespace

void useProgramStyle() {
    if (dynamic_cast<ProgramStyle*>(QApplication::style()) != nullptr) {
        return;
    }
    // A fresh instance of the style in use (the platform's choice or -style's), which the proxy
    // owns; the application's palette and fonts stay as they are.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new ProgramStyle(base));
}

}  // namespace skimora
