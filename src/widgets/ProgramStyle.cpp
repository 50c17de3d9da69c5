#include "ProgramStyle.h"

#include <qdrawutil.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStylePainter>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>

#include "DesktopScale.h"
#include "ReadableColor.h"
#include "WidgetGround.h"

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

// Lines and shapes that are no text: 3:1 against what is next to them, a little more for the
// shades a style paints near them.
constexpr double kMarkContrast = 3.3;
// Outlines drawn in one colour, whole pixels: 3:1 with a margin for rounding.
constexpr double kBorderContrast = 3.1;

// How Fusion shades the outlines of these controls from the palette's window colour.
QColor fusionOutline(QStyle::PrimitiveElement element, const QColor& window) {
    switch (element) {
        case QStyle::PE_IndicatorRadioButton:
            return window.darker(150);
        case QStyle::PE_IndicatorCheckBox:
            return window.darker(140).lighter(110);
        default:  // text boxes, buttons
            return window.darker(140);
    }
}

// The colour of the outline's faintest pixels on the ground. Boxes' outlines lie on whole pixels;
// a radio button's circle is smoothed, and where it runs aslant its pixels are a mix of it and
// the ground: taken at 85 % of its colour.
QColor drawnOutline(QStyle::PrimitiveElement element, const QColor& outline, const QColor& ground) {
    if (element != QStyle::PE_IndicatorRadioButton) {
        return outline;
    }
    constexpr double kCover = 0.85;
    const auto mix = [](int a, int b) {
        return static_cast<int>(std::lround(kCover * a + (1 - kCover) * b));
    };
    return QColor(mix(outline.red(), ground.red()), mix(outline.green(), ground.green()),
                  mix(outline.blue(), ground.blue()));
}

// The window colour, of the palette's own hue, from which Fusion shades an outline that stands
// out from the ground: the palette's own where its outline does, else the nearest that does.
QColor windowForOutline(QStyle::PrimitiveElement element, const QColor& window,
                        const QColor& ground) {
    const auto clear = [&](const QColor& w) {
        return contrastRatio(drawnOutline(element, fusionOutline(element, w), ground), ground) >=
               kBorderContrast;
    };
    if (clear(window)) {
        return window;
    }
    // The outline goes darker on a light ground, lighter on a dark one; its luminance grows with
    // the window's lightness.
    const bool darker = contrastRatio(Qt::black, ground) >= contrastRatio(Qt::white, ground);
    const float hue = std::max(window.hslHueF(), 0.0f);
    const float saturation = window.hslSaturationF();
    const auto at = [&](float lightness) {
        return QColor::fromRgb(QColor::fromHslF(hue, saturation, lightness).rgb());
    };
    float reaching = darker ? 0.0f : 1.0f;
    float failing = window.lightnessF();
    if (!clear(at(reaching))) {
        return at(reaching);  // as far as it goes
    }
    for (int step = 0; step < 24; ++step) {
        const float middle = (reaching + failing) / 2;
        (clear(at(middle)) ? reaching : failing) = middle;
    }
    return at(reaching);
}

// A copy of the option, of its own type, with another palette.
template <typename Option>
bool drawWithPalette(const QStyleOption* option, const QPalette& palette,
                     const std::function<void(const QStyleOption*)>& draw) {
    const auto* typed = qstyleoption_cast<const Option*>(option);
    if (!typed) {
        return false;
    }
    Option copy(*typed);
    copy.palette = palette;
    draw(&copy);
    return true;
}

// What a style paints in the middle of a picture it draws on the window colour.
QColor paintedMiddle(const QSize& size, const QColor& window,
                     const std::function<void(QPainter*)>& draw) {
    QImage image(size.expandedTo(QSize(8, 8)), QImage::Format_ARGB32_Premultiplied);
    image.fill(window);
    QPainter painter(&image);
    draw(&painter);
    painter.end();
    return image.pixelColor(image.rect().center());
}

class ProgramStyle : public QProxyStyle {
public:
    explicit ProgramStyle(QStyle* base)
        : QProxyStyle(base),
          fusion_(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect) {
            drawFocusMark(option, painter, marksGrounds(option, widget));
            return;
        }
        if (fusion_) {
            switch (element) {
                case PE_FrameGroupBox:
                    drawFusionGroupBoxFrame(option, painter, widget);
                    return;
                case PE_FrameLineEdit:
                    drawTextBoxFrame(option, painter, widget);
                    return;
                case PE_IndicatorCheckBox:
                case PE_PanelButtonCommand:
                    drawWithClearOutline(element, option, painter, widget);
                    return;
                case PE_IndicatorRadioButton:
                    drawRadioButton(option, painter, widget);
                    return;
                default:
                    break;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        // An editable combo box is a text box: its focus frame goes over the whole box, its
        // button too, which Fusion draws over the text field's frame.
        if (fusion_ && control == CC_ComboBox && (option->state & State_HasFocus)) {
            const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
            if (combo && combo->editable) {
                drawTextBoxFocus(option, painter, widget);
            }
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The common style draws a tab's focus mark with its own focus rectangle, past the proxy:
        // the label goes without it, and the mark comes from here, where that style puts it, on
        // the tab's own colour and on the ground of the bar.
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
                QList<QColor> grounds{tabColor(unfocused, widget)};
                if (widget) {
                    grounds << groundBehind(widget);
                }
                drawFocusMark(&mark, painter, grounds);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
        // Fusion shows a push button's focus by its outline alone, 2:1 against the outline it had.
        if (fusion_ && element == CE_PushButton && (option->state & State_HasFocus)) {
            QStyleOptionFocusRect mark;
            mark.QStyleOption::operator=(*option);
            mark.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
            drawFocusMark(&mark, painter, marksGrounds(&mark, widget));
        }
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
    static int lineWidth() { return std::max(1, static_cast<int>(std::lround(textScale()))); }

    // The colours next to a focus mark, which it has to stand out from: the ground the control
    // stands on, and the control's own colour where the mark lies on it (a cell, a button's
    // face, a scroll area's contents).
    QList<QColor> marksGrounds(const QStyleOption* option, const QWidget* widget) const {
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
            // A cell's mark lies on the cell alone.
            const QWidget* cells = view->viewport();
            return {(option->state & State_Selected)
                        ? option->palette.color(QPalette::Highlight)
                        : cells->palette().color(cells->backgroundRole())};
        }
        QList<QColor> grounds;
        const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
        if (focus && focus->backgroundColor.isValid()) {
            grounds << focus->backgroundColor;
        }
        if (!widget) {
            return grounds << option->palette.color(QPalette::Window);
        }
        grounds << groundBehind(widget);
        if (qobject_cast<const QPushButton*>(widget) || qobject_cast<const QToolButton*>(widget)) {
            // Its face, where the mark lies.
            grounds << buttonFaceShades(proxy(), widget->palette(), widget->size(), widget);
        } else if (const auto* area = qobject_cast<const QAbstractScrollArea*>(widget)) {
            grounds << area->viewport()->palette().color(area->viewport()->backgroundRole());
        } else if (widget->autoFillBackground()) {
            grounds << widget->palette().color(widget->backgroundRole());
        }
        return grounds;
    }

    // The colour a tab is filled with, shown or not.
    QColor tabColor(const QStyleOptionTab& tab, const QWidget* widget) const {
        QStyleOptionTab shape(tab);
        shape.rect = QRect(QPoint(0, 0), tab.rect.size());
        return paintedMiddle(
            shape.rect.size(), tab.palette.color(QPalette::Window),
            [&](QPainter* p) { QProxyStyle::drawControl(CE_TabBarTabShape, &shape, p, widget); });
    }

    // Where the keyboard focus is, a line round the control that stands out at 3:1 at least from
    // the colours next to it: in the palette's highlight colour where that does (as on the usual
    // palettes), else in a colour of its hue that does; styles' own marks can be as faint as
    // 1.7:1. Shown once the keyboard has moved the focus, as Fusion does.
    static void drawFocusMark(const QStyleOption* option, QPainter* painter,
                              const QList<QColor>& grounds) {
        if (!(option->state & State_KeyboardFocusChange)) {
            return;
        }
        const QColor highlight = option->palette.color(QPalette::Highlight);
        QColor ink = readableOnAll(highlight, grounds, kMarkContrast);
        if (!ink.isValid()) {
            ink = readableOnPanels(highlight, option->palette, kMarkContrast, grounds.value(0));
        }
        drawFrame(painter, option->rect, ink, lineWidth());
    }

    static void drawFrame(QPainter* painter, const QRect& rect, const QColor& ink, int width) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(ink, 0));
        for (int i = 0; i < width; ++i) {
            painter->drawRect(rect.adjusted(i, i, -1 - i, -1 - i));
        }
        painter->restore();
    }

    // Fusion's outline of a check box, a radio button, a button or a text box, in a shade that
    // stands out from the ground the control stands on at 3:1: Fusion shades its outlines from
    // the window colour, which can leave them at 1.8:1; it is handed a window colour whose shade
    // reaches 3:1, the nearest to the palette's own.
    void drawWithClearOutline(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
        const QColor ground =
            widget ? groundBehind(widget) : option->palette.color(QPalette::Window);
        const QColor window = option->palette.color(QPalette::Window);
        const QColor readable = windowForOutline(element, window, ground);
        if (readable == window) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        QPalette palette = option->palette;
        palette.setColor(QPalette::Window, readable);
        const auto draw = [&](const QStyleOption* o) {
            QProxyStyle::drawPrimitive(element, o, painter, widget);
        };
        if (!drawWithPalette<QStyleOptionButton>(option, palette, draw) &&
            !drawWithPalette<QStyleOptionToolButton>(option, palette, draw) &&
            !drawWithPalette<QStyleOptionComboBox>(option, palette, draw) &&
            !drawWithPalette<QStyleOptionFrame>(option, palette, draw)) {
            QStyleOption plain(*option);
            plain.palette = palette;
            draw(&plain);
        }
    }

    // A radio button's circle is one smoothed pixel wide, fainter than its colour everywhere and
    // only half as strong where it runs aslant: it is drawn again over Fusion's, as wide as a
    // focus line and a half, in the same colour.
    void drawRadioButton(const QStyleOption* option, QPainter* painter,
                         const QWidget* widget) const {
        drawWithClearOutline(PE_IndicatorRadioButton, option, painter, widget);
        const QColor ground =
            widget ? groundBehind(widget) : option->palette.color(QPalette::Window);
        const QColor outline =
            fusionOutline(PE_IndicatorRadioButton,
                          windowForOutline(PE_IndicatorRadioButton,
                                           option->palette.color(QPalette::Window), ground));
        // Where Fusion puts the circle: on the pixel edges, one pixel in from the square's.
        const QRect& r = option->rect;
        const QPointF centre = r.center() + QPoint(1, 1);
        const qreal radius = (r.width() + (r.width() + 1) % 2) / 2.0 - 1;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(outline, 1.5 * lineWidth()));
        painter->drawEllipse(centre, radius - 0.25, radius - 0.25);
        painter->restore();
    }

    // A text box's frame: its outline as for the other controls, and where it has the focus
    // (from the keyboard or not: the caret alone is easily missed) a thicker frame over it in a
    // colour that stands out at 3:1 from the outline, from the box and from the ground.
    void drawTextBoxFrame(const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const {
        if (!(option->state & State_HasFocus)) {
            drawWithClearOutline(PE_FrameLineEdit, option, painter, widget);
            return;
        }
        QStyleOptionFrame unfocused;
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            unfocused = *frame;
        } else {
            unfocused.QStyleOption::operator=(*option);
        }
        unfocused.state &= ~State_HasFocus;
        drawWithClearOutline(PE_FrameLineEdit, &unfocused, painter, widget);
        // A combo box's frame gets its focus over its button, once the box is drawn.
        if (!qobject_cast<const QComboBox*>(widget)) {
            drawTextBoxFocus(option, painter, widget);
        }
    }

    static void drawTextBoxFocus(const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) {
        const QColor ground =
            widget ? groundBehind(widget) : option->palette.color(QPalette::Window);
        const QColor base = option->palette.color(QPalette::Base);
        const QColor outline = fusionOutline(
            PE_FrameLineEdit,
            windowForOutline(PE_FrameLineEdit, option->palette.color(QPalette::Window), ground));
        const QColor highlight = option->palette.color(QPalette::Highlight);
        // Against the outline as well where a colour can be: on a mid-grey ground no colour
        // stands out 3:1 both from it and from an outline 3:1 off it.
        QColor ink = readableOnAll(highlight, {ground, base, outline}, kBorderContrast);
        if (!ink.isValid()) {
            ink = readableOnAll(highlight, {ground, base}, kBorderContrast);
        }
        if (!ink.isValid()) {
            ink = readableOnPanels(highlight, option->palette, kBorderContrast, ground);
        }
        drawFrame(painter, option->rect, ink, 2 * lineWidth());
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
