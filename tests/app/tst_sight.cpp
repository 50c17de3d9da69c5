// Both windows as they are seen, on the palettes and at the font sizes a desktop may set: every
// text readable against what it is drawn on, every focus mark visible, the button pictures
// clear, sizes that follow the application font, and both windows within the screen. Each
// contrast is worked out from the colours the controls use and the pixels drawn under them.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "AccessChecks.h"
#include "EncodeUrl.h"
#include "HelpWindow.h"
#include "ProgramAccessibility.h"
#include "ProgramStyle.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

Q_DECLARE_METATYPE(QPalette)

namespace {

constexpr int kBigFont = 16;  // points

void addLooks() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<int>("points");  // 0: the stock font
    const std::pair<const char*, QPalette> palettes[] = {
        {"light", DesktopLook::stockPalette()},
        {"dark", darkPalette()},
        {"dark, blank tips", darkPaletteWithBlankTips()},
        {"dark, light pages", darkPaletteWithLightPages()}};
    for (const auto& [name, palette] : palettes) {
        QTest::addRow("%s, stock font", name) << palette << 0;
        QTest::addRow("%s, %d pt", name, kBigFont) << palette << kBigFont;
    }
}

// The window's picture as it is on screen, in logical pixels.
QImage picture(QWidget* window) {
    QCoreApplication::processEvents();
    QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return image.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QRect inWindow(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Scrolls every area that holds the control so that it is in view, as the focus would.
void bringIntoView(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(w);
        }
    }
}

// The part of a control the window shows (not scrolled away, not covered).
QRect shownPart(const QWidget* w) {
    return w->visibleRegion().boundingRect().translated(w->mapTo(w->window(), QPoint(0, 0))) &
           w->window()->rect();
}

// Every text label shown in the window, readable on the pixels under it in the colour it is
// drawn in; and that colour is really drawn there.
void checkLabels(QWidget* window, const QString& where) {
    const QImage image = picture(window);
    int checked = 0;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().trimmed().isEmpty() || !label->isEnabled() ||
            label->visibleRegion().boundingRect() != label->rect()) {
            // Not (wholly) in view, or disabled: WCAG asks nothing of the text of a disabled
            // control. Text scrolled away is looked at once scrolled into view.
            continue;
        }
        const QRect area = shownPart(label);
        const QColor ink = label->palette().color(QPalette::Active, label->foregroundRole());
        const QColor background = mostCommonColor(image, area);
        const double ratio = contrast(ink, background);
        const QString what = where + u' ' + label->objectName() + u' ' + label->text().left(30);
        QVERIFY2(ratio >= textContrastNeeded(label->font()) - 0.01,
                 qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                .arg(what, ink.name(), background.name())
                                .arg(ratio, 0, 'f', 2)));
        if (label->text().simplified().size() < 3) {
            ++checked;
            continue;  // a colon's dots are too small to show their colour whole
        }
        double drawn = 1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                drawn = std::max(drawn, contrast(image.pixelColor(x, y), background));
            }
        }
        QVERIFY2(drawn >= ratio * 0.8,
                 qPrintable(what + QStringLiteral(": not drawn in ") + ink.name()));
        ++checked;
    }
    QVERIFY2(checked >= 2, qPrintable(where));
}

// The ground a control stands on: the colour most pixels of a thin ring just outside it have,
// the tab page, the panel or the window that the style paints there.
QColor standingGround(const QImage& image, const QRect& area) {
    constexpr int kRing = 2;
    const QRect outer = area.adjusted(-kRing, -kRing, kRing, kRing);
    return commonestColorOf(image, outer, [&](int x, int y) { return !area.contains(x, y); }).first;
}

bool isTextBox(const QWidget* w) {
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return qobject_cast<const QLineEdit*>(w) || (combo && combo->isEditable());
}

// Moving the focus onto each stop in turn must draw a mark on it that stands out at 3:1 at least
// from the ground the control stands on and from what was there before the focus came (the
// unfocused frame of a text box, the face of a button, the tab): a line's worth of pixels (of
// 60 pixels, or round a smaller control). A text box shows the focus by a frame or an underline
// as wide as the box.
void checkFocusMarks(QWidget* window, QWidget* start, const QString& where) {
    const QList<QWidget*> stops = tabCycle(start);
    QVERIFY2(stops.size() >= 3, qPrintable(where));
    stops.last()->setFocus(Qt::TabFocusReason);
    for (QWidget* stop : stops) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), stop);
        const QImage after = picture(window);
        // The same view without the focus (moving it elsewhere could scroll the view).
        stop->clearFocus();
        const QImage before = picture(window);
        stop->setFocus(Qt::TabFocusReason);
        const QRect area = shownPart(stop);
        QVERIFY2(area.width() * area.height() >= stop->width() * stop->height() / 2,
                 qPrintable(where + u' ' + stop->objectName() + QStringLiteral(" is out of view")));
        const QColor ground = standingGround(before, area);
        // A text box's mark is on its edge: its selected text, changed as well, is no mark.
        const bool box = isTextBox(stop);
        const int band = std::max(3, area.height() / 6);
        const QRect inner = area.adjusted(band, band, -band, -band);
        int marked = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (box && inner.contains(x, y)) {
                    continue;
                }
                const QColor now = after.pixelColor(x, y);
                if (contrast(now, ground) >= 3.0 && contrast(now, before.pixelColor(x, y)) >= 3.0) {
                    ++marked;
                }
            }
        }
        const int line =
            isTextBox(stop) ? area.width() : std::min(60, area.width() + area.height());
        QVERIFY2(marked >= line,
                 qPrintable(QStringLiteral("%1 %2: %3 pixels of mark on %4, %5 wanted")
                                .arg(where, stop->objectName())
                                .arg(marked)
                                .arg(ground.name())
                                .arg(line)));
    }
}

// The share of a box's outline that stands out at 3:1 from the ground: of the places along its
// edges (leaving out `corner` pixels at each corner, where a rounded frame is smoothed), those
// where one of the `depth` outermost pixels does.
double outlineShare(const QImage& image, const QRect& box, const QColor& ground, int depth,
                    int corner) {
    int places = 0;
    int clear = 0;
    const auto look = [&](auto pixelAt) {
        double best = 1;
        for (int d = 0; d < depth; ++d) {
            best = std::max(best, contrast(image.pixelColor(pixelAt(d)), ground));
        }
        ++places;
        clear += best >= 3.0 ? 1 : 0;
    };
    for (int x = box.left() + corner; x <= box.right() - corner; ++x) {
        look([&](int d) { return QPoint(x, box.top() + d); });
        look([&](int d) { return QPoint(x, box.bottom() - d); });
    }
    for (int y = box.top() + corner; y <= box.bottom() - corner; ++y) {
        look([&](int d) { return QPoint(box.left() + d, y); });
        look([&](int d) { return QPoint(box.right() - d, y); });
    }
    return places > 0 ? double(clear) / places : 0;
}

// The same for a round outline in a box: of the places round a circle, those where one of the
// pixels from the box's edge `depth` pixels inwards does.
double roundOutlineShare(const QImage& image, const QRect& box, const QColor& ground, int depth) {
    const QPointF centre = QRectF(box).center();
    const double radius = std::min(box.width(), box.height()) / 2.0;
    int clear = 0;
    constexpr int kPlaces = 72;
    for (int i = 0; i < kPlaces; ++i) {
        const double angle = 2 * M_PI * i / kPlaces;
        const QPointF way(std::cos(angle), std::sin(angle));
        double best = 1;
        for (double r = radius; r >= radius - depth; r -= 0.5) {
            best = std::max(best, contrast(image.pixelColor((centre + way * r).toPoint()), ground));
        }
        clear += best >= 3.0 ? 1 : 0;
    }
    return double(clear) / kPlaces;
}

// The part of a check box or radio button that is its box or circle, in the window.
QRect indicatorOf(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const QRect r = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    return r.translated(button->mapTo(button->window(), QPoint(0, 0)));
}

// Every text box, check box, radio button and button wholly shown and enabled, its outline
// standing out from the ground at 3:1 all round; how many there were.
int checkBorders(QWidget* window, const QString& where) {
    const QImage image = picture(window);
    int checked = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->visibleRegion().boundingRect() != w->rect()) {
            continue;
        }
        const bool box = isTextBox(w) && !qobject_cast<QComboBox*>(w->parentWidget());
        auto* button = qobject_cast<QAbstractButton*>(w);
        const bool indicated = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
        const bool pressable = qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w);
        if (!box && !indicated && !pressable) {
            continue;
        }
        if (pressable && w->focusPolicy() == Qt::NoFocus) {
            continue;  // a picture of a button, or a button that only the mouse presses
        }
        const QRect area = indicated ? indicatorOf(button) : inWindow(w);
        const QColor ground = standingGround(image, area);
        const double share = qobject_cast<QRadioButton*>(w)
                                 ? roundOutlineShare(image, area, ground, 3)
                                 : outlineShare(image, area, ground, 3, 3);
        if (share < 0.9) {
            QTest::qFail(
                qPrintable(QStringLiteral("%1 %2 %3: %4 % of its outline clear of %5")
                               .arg(where, QString::fromLatin1(w->metaObject()->className()),
                                    w->objectName())
                               .arg(int(share * 100))
                               .arg(ground.name())),
                __FILE__, __LINE__);
            return checked;
        }
        ++checked;
    }
    return checked;
}

}  // namespace

class TestSight : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void textsAreReadable_data() { addLooks(); }
    void textsAreReadable();
    void focusIsAlwaysSeen_data() { addLooks(); }
    void focusIsAlwaysSeen();
    void bordersStandOut_data() { addLooks(); }
    void bordersStandOut();
    void buttonPicturesStandOut_data() { addLooks(); }
    void buttonPicturesStandOut();
    void totalsOfTheRun_data() { addLooks(); }
    void totalsOfTheRun();
    void fontsFollowTheApplicationFont_data() { addLooks(); }
    void fontsFollowTheApplicationFont();
    void windowsStayWithinTheScreen_data() { addLooks(); }
    void windowsStayWithinTheScreen();
    void fixedColoursKeptWhereReadable();
    void failureSignTipIsReadable_data() { addLooks(); }
    void failureSignTipIsReadable();
};

void TestSight::initTestCase() {
    // As the program runs.
    useProgramStyle();
    useProgramAccessibility();
}

void TestSight::textsAreReadable() {
    QFETCH(QPalette, palette);
    QFETCH(int, points);
    const DesktopLook look(palette, points);
    WindowFixture f;
    ResultGrid& g = f.form->grid();
    g.setCells(1, {"A page title", "http://one.example/", "Lycos"});
    g.appendRow();
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.runWithEveryRequestFailing();  // the failure sign beside the status line
    QVERIFY(f.failureSign()->isVisible());
    for (int page = 0; page < f.tabs()->count(); ++page) {
        f.tabs()->setCurrentIndex(page);
        checkLabels(f.form.get(), f.tabs()->tabText(page));
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    // The list's cells: its text on its ground.
    auto* list = f.find<QTableView>("StringGrid1");
    const QPalette& cells = list->palette();
    QVERIFY(contrast(cells.color(QPalette::Text), cells.color(QPalette::Base)) >= 4.5);
    const QImage image = picture(f.form.get());
    const QRect cell = list->visualRect(list->model()->index(0, 0))
                           .translated(list->viewport()->mapTo(f.form.get(), QPoint(0, 0)));
    QCOMPARE(mostCommonColor(image, cell), cells.color(QPalette::Base));

    HelpWindow help;
    help.showContents();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    for (auto page :
         {&HelpWindow::showContentsPage, &HelpWindow::showOverview, &HelpWindow::showSearchingModes,
          &HelpWindow::showAnyKeyword, &HelpWindow::showSearch, &HelpWindow::showExit}) {
        (help.*page)();
        checkLabels(&help, help.shownPage()->objectName());
        // A large font makes a page's box scroll: its lower end too.
        for (QScrollArea* box : help.shownPage()->findChildren<QScrollArea*>()) {
            box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        }
        checkLabels(&help, help.shownPage()->objectName() + QStringLiteral(", scrolled"));
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

void TestSight::focusIsAlwaysSeen() {
    QFETCH(QPalette, palette);
    QFETCH(int, points);
    const DesktopLook look(palette, points);
    WindowFixture f;
    ResultGrid& g = f.form->grid();
    g.setCells(1, {"A page title", "http://one.example/", "Lycos"});
    g.appendRow();
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.runWithEveryRequestFailing();                      // the failure sign takes the focus too
    f.combo()->setEditText(QStringLiteral("fish too"));  // and every button
    QVERIFY(f.failureSign()->isVisible());
    for (int page = 0; page < f.tabs()->count(); ++page) {
        f.tabs()->setCurrentIndex(page);
        checkFocusMarks(f.form.get(), f.tabs()->tabBar(), f.tabs()->tabText(page));
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    f.form->hide();

    HelpWindow help;
    help.showContents();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    checkFocusMarks(&help, help.findChild<QWidget*>(QStringLiteral("Label2")), "Contents");
    help.showSearch();
    checkFocusMarks(&help, help.findChild<QWidget*>(QStringLiteral("Button17")), "Search");
}

// The outlines of text boxes, check boxes, radio buttons and buttons stand out from the ground
// they stand on at 3:1, in both windows, unfocused.
void TestSight::bordersStandOut() {
    QFETCH(QPalette, palette);
    QFETCH(int, points);
    const DesktopLook look(palette, points);
    WindowFixture f;
    f.combo()->setEditText(QStringLiteral("fish"));  // Search and Research enabled
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    int checked = 0;
    for (int page = 0; page < f.tabs()->count(); ++page) {
        f.tabs()->setCurrentIndex(page);
        f.tabs()->tabBar()->setFocus(Qt::TabFocusReason);  // none of them has the focus
        checked += checkBorders(f.form.get(), f.tabs()->tabText(page));
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    // A large font makes the window larger than the screen: fewer of them are wholly shown.
    QVERIFY2(checked >= (points == 0 ? 30 : 10), qPrintable(QString::number(checked)));
    f.form->hide();

    HelpWindow help;
    help.showContents();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    help.showSearch();
    help.findChild<QWidget*>(QStringLiteral("Label133"))->setFocus(Qt::TabFocusReason);
    const int buttons = checkBorders(&help, QStringLiteral("Search"));  // Contents, <<, >>, Close
    QVERIFY2(buttons == 4 || (points > 0 && buttons >= 1), qPrintable(QString::number(buttons)));
}

// The lines and shapes of each picture stand out from the button at 3:1, enabled and not.
void TestSight::buttonPicturesStandOut() {
    QFETCH(QPalette, palette);
    QFETCH(int, points);
    const DesktopLook look(palette, points);
    WindowFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    for (const char* name : {"StartBB", "Research", "StopBB", "BitBtn2", "BitBtn3"}) {
        QToolButton* button = f.button(name);
        bringIntoView(button);
        for (bool enabled : {true, false}) {
            button->setEnabled(enabled);
            const QImage image = picture(f.form.get());
            const QRect area = shownPart(button);
            const QColor background = groundColor(image, area);
            int clear = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    clear += contrast(image.pixelColor(x, y), background) >= 3.0 ? 1 : 0;
                }
            }
            const QSize icon = button->iconSize();
            const int wanted = icon.width() * icon.height() / 12;
            QVERIFY2(clear >= wanted, qPrintable(QStringLiteral("%1 %2: %3 clear pixels, %4 wanted")
                                                     .arg(QString::fromLatin1(name),
                                                          enabled ? QStringLiteral("enabled")
                                                                  : QStringLiteral("disabled"))
                                                     .arg(clear)
                                                     .arg(wanted)));
        }
    }
}

// The engine being asked has its total in red, the others in the palette's text colour; both
// readable on the Advanced tab.
void TestSight::totalsOfTheRun() {
    QFETCH(QPalette, palette);
    QFETCH(int, points);
    const DesktopLook look(palette, points);
    WindowFixture f;
    f.check("WEngExcC")->click();
    f.combo()->setEditText(QStringLiteral("fish"));
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QColor asked;
    QColor other;
    QColor ground;
    f.http.duringFetch = [&](const std::string&) {
        if (asked.isValid()) {
            return;
        }
        f.tabs()->setCurrentIndex(1);
        const QImage image = picture(f.form.get());
        asked = f.color("NumExciteL");
        other = f.color("NumLycosL");
        ground = mostCommonColor(image, inWindow(f.label("NumExciteL")));
    };
    f.form->onSearchClicked();
    QVERIFY(asked.isValid());
    QVERIFY2(asked.hslHue() <= 5 || asked.hslHue() >= 355, qPrintable(asked.name()));
    QVERIFY(asked.hslSaturation() > 200);
    QCOMPARE(other, palette.color(QPalette::WindowText));
    const QFont font = f.label("NumExciteL")->font();
    QVERIFY2(contrast(asked, ground) >= textContrastNeeded(font),
             qPrintable(asked.name() + u' ' + ground.name()));
    QVERIFY(contrast(other, ground) >= textContrastNeeded(font));
}

// Every stated size is the size at the stock font and grows with the application font; the
// controls grow with their texts, which are never cut.
void TestSight::fontsFollowTheApplicationFont() {
    QFETCH(QPalette, palette);
    QFETCH(int, points);
    const DesktopLook look(palette, points);
    // 9 points at 96 dots per inch is the stock size.
    const double scale = points == 0 ? 1.0 : points / 9.0;
    const auto px = [scale](int stock) { return int(std::lround(stock * scale)); };
    WindowFixture f;
    HelpWindow help;
    f.form->setHelpForm(&help);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    const std::pair<const char*, int> sizes[] = {
        {"Label1", 11}, {"Label3", 19}, {"Label4", 13}, {"ProgL", 11}, {"ECount", 11}};
    for (const auto& [name, stock] : sizes) {
        QCOMPARE(f.label(name)->font().pixelSize(), px(stock));
    }
    f.tabs()->setCurrentIndex(3);
    QCOMPARE(f.label("Label7")->font().pixelSize(), px(32));
    QCOMPARE(f.label("Label15")->font().pixelSize(), px(11));
    QCOMPARE(f.button("StartBB")->iconSize(), QSize(px(22), px(18)));
    QCOMPARE(f.find<QTableView>("StringGrid1")->columnWidth(1), px(347));

    f.form->onContentsChosen();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QCOMPARE(help.findChild<QLabel*>(QStringLiteral("HPanel0Head"))->font().pixelSize(), px(24));
    QCOMPARE(help.findChild<QLabel*>(QStringLiteral("Label2"))->font().pixelSize(), px(15));
    help.showOverview();
    QCOMPARE(help.findChild<QLabel*>(QStringLiteral("Hpanel1Head"))->font().pixelSize(), px(24));
    QCOMPARE(help.findChild<QPushButton*>(QStringLiteral("Hcontentsb"))->minimumWidth(), px(75));

    for (QWidget* window : {static_cast<QWidget*>(f.form.get()), static_cast<QWidget*>(&help)}) {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                QVERIFY2(label->width() >= label->minimumSizeHint().width() &&
                             label->height() >= label->minimumSizeHint().height(),
                         qPrintable(label->objectName() + u' ' + label->text()));
            }
        }
    }
}

// At any font and screen scale both windows start within the screen's available area; where
// it is large enough, at their stated place, and the main window at its stated size.
void TestSight::windowsStayWithinTheScreen() {
    QFETCH(QPalette, palette);
    QFETCH(int, points);
    const DesktopLook look(palette, points);
    WindowFixture f;
    HelpWindow help;
    f.form->setHelpForm(&help);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.form->onContentsChosen();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    const QRect screen = f.form->screen()->availableGeometry();
    for (QWidget* window : {static_cast<QWidget*>(f.form.get()), static_cast<QWidget*>(&help)}) {
        QVERIFY2(screen.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1: %2,%3 %4x%5 on %6x%7")
                                .arg(window->objectName())
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
    }
    // The status line and the count stay in sight, inside the window.
    for (const char* name : {"ProgL", "ECount"}) {
        QLabel* label = f.label(name);
        QVERIFY(label->isVisible());
        QVERIFY2(f.form->rect().contains(inWindow(label)), name);
    }
    if (points == 0 && screen.height() >= 39 + 533 + 40) {
        QCOMPARE(f.form->geometry().topLeft(), QPoint(39, 39));
        QCOMPARE(f.form->geometry().height(), 533);
        QCOMPARE(help.frameGeometry(), QRect(87, 103, 670, 433));
    }
}

// On the stock palette a colour the window fixes stays as it is where it is readable; where it
// is not, a shade of its hue takes its place.
void TestSight::fixedColoursKeptWhereReadable() {
    WindowFixture f;
    HelpWindow help;
    help.showContents();
    const QColor blue(0, 0, 255);
    for (const char* name : {"Label3", "Label7", "Label15", "Label17", "Label19", "ECount"}) {
        QCOMPARE(f.color(name), blue);
    }
    QCOMPARE(help.findChild<QLabel*>(QStringLiteral("HPanel0Head"))
                 ->palette()
                 .color(QPalette::WindowText),
             blue);
    // "Click Here", red on the tab's grey, is 3.7:1: a darker red.
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    const QColor clickHere = f.color("Label4");
    QVERIFY(clickHere != QColor(255, 0, 0));
    QCOMPARE(clickHere.hslHue(), 0);
    const QColor tab = mostCommonColor(picture(f.form.get()), shownPart(f.label("Label4")));
    QVERIFY(contrast(QColor(255, 0, 0), tab) < 4.5);
    QVERIFY(contrast(clickHere, tab) >= 4.5);
    // The help's green is 5:1 in a page's box and stays; on the window's grey it is just short.
    help.showSearchingModes();
    QCOMPARE(
        help.findChild<QLabel*>(QStringLiteral("Label49"))->palette().color(QPalette::WindowText),
        QColor(0, 128, 0));
    const QColor entry =
        help.findChild<QLabel*>(QStringLiteral("Label2"))->palette().color(QPalette::WindowText);
    QVERIFY(entry != QColor(0, 128, 0));
    QCOMPARE(entry.hslHue(), 120);
}

// The failure sign's tooltip, where it says why the run's requests failed, is readable on every
// palette: a palette whose tooltip colours are not gets the notes' colours of both windows.
void TestSight::failureSignTipIsReadable() {
    QFETCH(QPalette, palette);
    QFETCH(int, points);
    const DesktopLook look(palette, points);
    WindowFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    f.runWithEveryRequestFailing();
    QWidget* list = f.find<QTableView>("StringGrid1");
    list->setFocus(Qt::TabFocusReason);
    QTest::keyPress(list, Qt::Key_Tab);
    QTest::keyRelease(f.failureSign(), Qt::Key_Tab);
    QLabel* tip = nullptr;
    QTRY_VERIFY((tip = [] {
                    for (QWidget* w : QApplication::topLevelWidgets()) {
                        if (w->inherits("QTipLabel") && w->isVisible()) {
                            return static_cast<QLabel*>(w);
                        }
                    }
                    return static_cast<QLabel*>(nullptr);
                }()) != nullptr);
    const QImage image = tip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor ink = tip->palette().color(QPalette::Active, tip->foregroundRole());
    const QColor ground = mostCommonColor(image, image.rect());
    QVERIFY2(contrast(ink, ground) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(ink.name(), ground.name())));
    double drawn = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            drawn = std::max(drawn, contrast(image.pixelColor(x, y), ground));
        }
    }
    QVERIFY2(drawn >= 4.5, "the tip's text is not drawn in a readable colour");
}

QTEST_MAIN(TestSight)
#include "tst_sight.moc"
