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
#include <QStylePainter>
#include <algorithm>
#include <cmath>

#include "DesktopScale.h"
#include "ReadableColor.h"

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
        if (element == PE_FrameFocusRect) {
            drawFocusMark(option, painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The common style draws a tab's focus mark with its own focus rectangle, past the proxy:
        // the label goes without it, and the mark comes from here, where that style puts it.
        if (element == CE_TabBarTabLabel && (option->state & State_HasFocus)) {
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
                QStyleOptionTab unfocused(*tab);
                unfocused.state &= ~State_HasFocus;
                QProxyStyle::drawControl(element, &unfocused, painter, widget);
                const int offset = 1 + pixelMetric(PM_DefaultFrameWidth, option, widget);
                QStyleOptionFocusRect mark;
                mark.QStyleOption::operator=(*tab);
                mark.rect.setRect(tab->rect.left() + 1 + offset, tab->rect.top() + offset,
                                  tab->rect.width() - 1 - 2 * offset,
                                  tab->rect.height() - 2 * offset);
                drawFocusMark(&mark, painter);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    using QProxyStyle::polish;
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        // A tooltip takes the palette's tooltip colours, which some dark palettes make white on
        // white: there it takes the colours the windows' notes use.
        if (widget->inherits("QTipLabel")) {
            QPalette p = widget->palette();
            const TextColors note = tooltipColors(p);
            if (note.background != p.color(QPalette::ToolTipBase) ||
                note.text != p.color(QPalette::ToolTipText)) {
                p.setColor(QPalette::ToolTipBase, note.background);
                p.setColor(QPalette::ToolTipText, note.text);
                widget->setPalette(p);
            }
        }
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
    // Where the keyboard focus is, a line round the control that stands out from the background
    // at 3:1 at least, in the palette's highlight colour where that does (as on the usual
    // palettes), else in a colour of its hue that does; styles' own marks can be as faint as
    // 1.7:1. Shown once the keyboard has moved the focus, as Fusion does.
    static void drawFocusMark(const QStyleOption* option, QPainter* painter) {
        if (!(option->state & State_KeyboardFocusChange)) {
            return;
        }
        const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
        const QColor background = focus && focus->backgroundColor.isValid()
                                      ? focus->backgroundColor
                                      : option->palette.color(QPalette::Window);
        // A little above the mark: the control may stand on a shade the option does not name.
        constexpr double kContrast = 3.3;
        const QColor ink = readableOnPanels(option->palette.color(QPalette::Highlight),
                                            option->palette, kContrast, background);
        const int width = std::max(1, static_cast<int>(std::lround(textScale())));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(ink, 0));
        for (int i = 0; i < width; ++i) {
            painter->drawRect(option->rect.adjusted(i, i, -1 - i, -1 - i));
        }
        painter->restore();
    }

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

void paintFocusMark(QWidget* widget) {
    QStylePainter painter(widget);
    QStyleOptionFocusRect option;
    option.initFrom(widget);
    option.backgroundColor = widget->palette().color(widget->backgroundRole());
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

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
