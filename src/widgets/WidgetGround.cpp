/*
 * Learns the colours a style really paints by letting it draw into a small off-screen image and
 * reading pixels back, as a style need not paint a plain palette colour. The search for the ground
 * behind a control climbs through its parents and turns to such a drawing only when it meets the
 * page of a framed tab widget; elsewhere the palette answers.
 */
#include "WidgetGround.h"

#include <QImage>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>

namespace skimora {

namespace {

// The tab widget whose page `w` is, if it is one.
const QTabWidget* tabWidgetOfPage(const QWidget* w) {
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is a page's
    // grandparent.
    const auto* stack = qobject_cast<const QStackedWidget*>(w->parentWidget());
    return stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
}

}  // namespace

QColor tabPageColor(const QTabWidget* tabs) {
    // Drawn small and read in the middle, well inside the frame's edge.
    QStyleOptionTabWidgetFrame option;
    option.initFrom(tabs);
    option.rect = QRect(0, 0, 48, 48);
    option.shape = tabs->tabBar() ? tabs->tabBar()->shape() : QTabBar::RoundedNorth;
    QImage page(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; where the style leaves the middle unpainted, the window
    // colour is read.
    page.fill(tabs->palette().color(QPalette::Window));
    QPainter painter(&page);
    tabs->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, tabs);
    painter.end();
    return page.pixelColor(option.rect.center());
}

QList<QColor> buttonFaceShades(const QStyle* style, const QPalette& palette, const QSize& size,
                               const QWidget* widget) {
    QStyleOptionButton option;
    if (widget) {
        option.initFrom(widget);
    }
    // Set after initFrom, which copies the widget's own palette.
    option.palette = palette;
    // At least 12 high, so that rows 3 to 8 are left to read below.
    option.rect = QRect(QPoint(0, 0), size.expandedTo(QSize(12, 12)));
    // initFrom can bring along the button's present focus and hover, which would tint the face.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver | QStyle::State_Sunken);
    option.state |= QStyle::State_Raised;
    if (palette.currentColorGroup() != QPalette::Disabled) {
        option.state |= QStyle::State_Enabled;
    }
    QImage face(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    face.fill(palette.color(QPalette::Window));
    QPainter painter(&face);
    style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, widget);
    painter.end();
    // A column down the middle, inside the outline: a face is shaded from top to bottom.
    QList<QColor> shades;
    const int x = face.width() / 2;
    QColor lightest = face.pixelColor(x, 3);
    QColor darkest = lightest;
    for (int y = 3; y < face.height() - 3; ++y) {
        const QColor c = face.pixelColor(x, y);
        // Strict comparisons: a flat face gives the same colour twice.
        lightest = c.lightness() > lightest.lightness() ? c : lightest;
        darkest = c.lightness() < darkest.lightness() ? c : darkest;
    }
    return {lightest, darkest};
}

QColor groundBehind(const QWidget* widget) {
    for (const QWidget* under = widget->parentWidget(); under; under = under->parentWidget()) {
        // Asked before the fill test, so a framed page counts in the style's colour even if it
        // fills its own background. In document mode the climb goes on.
        if (const QTabWidget* tabs = tabWidgetOfPage(under); tabs && !tabs->documentMode()) {
            return tabPageColor(tabs);
        }
        if (under->autoFillBackground() || under->isWindow()) {
            return under->palette().color(under->backgroundRole());
        }
    }
    // Reached when the widget has no parent to climb to.
    return widget->palette().color(QPalette::Window);
}

}  // namespace skimora
