// Both windows as a screen reader hears them: the accessibility events Qt sends, in the order it
// sends them, with Qt's bridge to the desktop's accessibility bus on (the test runs through
// tests/support/atspi-session.sh, on a display and buses of its own). A screen reader speaks a
// control when the focus comes to it, with the named places around it that the focus was not
// in before (the page it is on); the text a text box selects is spoken as a selection.
#include <QAccessible>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include "AccessChecks.h"
#include "HelpWindow.h"
#include "ProgramAccessibility.h"
#include "ProgramStyle.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

namespace {

// One event as it was sent, with what it said at that moment.
struct Heard {
    QAccessible::Event type;
    QPointer<QObject> object;  // the control the event is about (a cell's or a tab's view)
    QAccessible::Role role;
    QString name;
    QRect rect;  // on the screen
    bool selected;
    QStringList newPlaces;  // for a focus: the names of the places around it new to the focus
};

// The named places around an object, from the window inwards.
QList<QAccessibleInterface*> placesAround(QAccessibleInterface* iface) {
    QList<QAccessibleInterface*> places;
    for (QAccessibleInterface* p = iface ? iface->parent() : nullptr; p; p = p->parent()) {
        if (p->role() == QAccessible::Application) {
            break;
        }
        places.prepend(p);
    }
    return places;
}

// The events Qt sends while it lives. `focused`: where the focus is as it starts, the place a
// screen reader has last spoken.
class EventLog {
public:
    explicit EventLog(QWidget* focused = QApplication::focusWidget()) {
        if (focused) {
            lastPlaces_ = placesAround(QAccessible::queryAccessibleInterface(focused));
        }
        instance_ = this;
        QAccessible::installUpdateHandler(&EventLog::record);
    }
    ~EventLog() {
        QAccessible::installUpdateHandler(nullptr);
        instance_ = nullptr;
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void clear() { heard_.clear(); }
    const QList<Heard>& heard() const { return heard_; }
    QList<Heard> focuses() const {
        QList<Heard> f;
        for (const Heard& h : heard_) {
            if (h.type == QAccessible::Focus) {
                f << h;
            }
        }
        return f;
    }

private:
    static void record(QAccessibleEvent* event) {
        if (instance_) {
            instance_->add(event);
        }
    }
    void add(QAccessibleEvent* event) {
        QAccessibleInterface* iface = event->accessibleInterface();
        Heard h{event->type(),
                event->object(),
                iface ? iface->role() : QAccessible::NoRole,
                iface ? iface->text(QAccessible::Name) : QString(),
                iface ? iface->rect() : QRect(),
                iface && iface->state().selected,
                {}};
        if (event->type() == QAccessible::Focus && iface) {
            const QList<QAccessibleInterface*> now = placesAround(iface);
            for (QAccessibleInterface* place : now) {
                const QString placeName = place->text(QAccessible::Name);
                if (!lastPlaces_.contains(place) && !placeName.isEmpty()) {
                    h.newPlaces << placeName;
                }
            }
            lastPlaces_ = now;
        }
        heard_ << h;
    }

    static EventLog* instance_;
    QList<Heard> heard_;
    QList<QAccessibleInterface*> lastPlaces_;
};

EventLog* EventLog::instance_ = nullptr;

bool showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

void fillRows(ResultGrid& g, int rows) {
    for (int r = 1; r <= rows; ++r) {
        g.setCells(r, {"Title " + std::to_string(r), "http://r" + std::to_string(r) + ".example/",
                       "Lycos"});
        g.appendRow();
    }
}

bool isCaretOrSelection(QAccessible::Event type) {
    return type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged;
}

QString describe(const QList<Heard>& heard) {
    QStringList lines;
    for (const Heard& h : heard) {
        lines << QStringLiteral("%1 on %2 (%3)")
                     .arg(int(h.type), 0, 16)
                     .arg(h.object ? h.object->objectName() : QStringLiteral("-"), h.name);
    }
    return lines.join(QStringLiteral("; "));
}

}  // namespace

class TestScreenReaderEvents : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void textBoxesAreAnnouncedBeforeTheirText_data();
    void textBoxesAreAnnouncedBeforeTheirText();
    void focusComingToTheListIsOnACellInSight();
    void shownTabIsTheSelectedOne();
    void helpPageChangesAreHeard_data();
    void helpPageChangesAreHeard();
};

void TestScreenReaderEvents::initTestCase() {
    useProgramStyle();  // as the program runs
    useProgramAccessibility();
    // The bridge connects to the accessibility bus once the event loop turns.
    QTRY_VERIFY2_WITH_TIMEOUT(QAccessible::isActive(),
                              "Qt's accessibility bridge is off: the test runs through "
                              "tests/support/atspi-session.sh",
                              10000);
}

// Entering a text box from the keyboard, a screen reader is told of the focus before the caret
// and the selection the box sets as it takes the focus, from Tab as from Shift+Tab.
void TestScreenReaderEvents::textBoxesAreAnnouncedBeforeTheirText_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    const int tab = Qt::Key_Tab;
    const int back = Qt::Key_Backtab;
    QTest::newRow("empty query box, Tab") << 1 << "WEngInfoC" << tab << "WInfoQ"
                                          << "";
    QTest::newRow("empty query box, Shift+Tab") << 1 << "WEngAltaC" << back << "WInfoQ"
                                                << "";
    QTest::newRow("proxy host, Tab") << 2 << "qt_tabwidget_tabbar" << tab << "ProxyHostEdit"
                                     << "127.0.0.1";
    QTest::newRow("proxy port, Shift+Tab") << 2 << "BitBtn2" << back << "ProxyPortEdit"
                                           << "28461";
    QTest::newRow("empty search box, Tab") << 0 << "qt_tabwidget_tabbar" << tab << "SearchCombo"
                                           << "";
}

void TestScreenReaderEvents::textBoxesAreAnnouncedBeforeTheirText() {
    QFETCH(int, page);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, box);
    QFETCH(QString, text);
    WindowFixture f;
    f.find<QLineEdit>("ProxyHostEdit")->setText(QStringLiteral("127.0.0.1"));
    f.find<QLineEdit>("ProxyPortEdit")->setText(QStringLiteral("28461"));
    QVERIFY(showActive(f.form.get()));
    f.tabs()->setCurrentIndex(page);
    QWidget* start = f.find<QWidget>(from.toLatin1().constData());
    QWidget* target = f.find<QWidget>(box.toLatin1().constData());
    start->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EventLog log;
    QTest::keyClick(start, Qt::Key(key),
                    key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), target);
    const QList<Heard>& heard = log.heard();
    qsizetype focus = -1;
    qsizetype firstText = -1;
    for (qsizetype i = 0; i < heard.size(); ++i) {
        const Heard& h = heard[i];
        const bool onTarget =
            h.object == target || target->isAncestorOf(qobject_cast<QWidget*>(h.object));
        if (!onTarget) {
            continue;
        }
        if (h.type == QAccessible::Focus && focus < 0) {
            focus = i;
        }
        if (isCaretOrSelection(h.type) && firstText < 0) {
            firstText = i;
        }
    }
    QVERIFY2(focus >= 0, qPrintable(describe(heard)));
    QVERIFY2(firstText < 0 || focus < firstText, qPrintable(describe(heard)));
    QCOMPARE(heard[focus].name,
             QAccessible::queryAccessibleInterface(target)->text(QAccessible::Name));
}

// After a search the list follows its new rows to the end; Tab back into it tells of a focused
// cell in the list's view, not of one two thousand pixels above the window.
void TestScreenReaderEvents::focusComingToTheListIsOnACellInSight() {
    WindowFixture f;
    QVERIFY(showActive(f.form.get()));
    auto* list = f.find<QTableView>("StringGrid1");
    fillRows(f.form->grid(), 155);
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
    QTRY_COMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    f.button("BitBtn3")->setFocus(Qt::TabFocusReason);
    EventLog log;
    QTest::keyClick(f.button("BitBtn3"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    const QRect view(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size());
    QList<Heard> cells;
    for (const Heard& h : log.focuses()) {
        if (h.role == QAccessible::Cell) {
            cells << h;
        }
    }
    QVERIFY2(!cells.isEmpty(), qPrintable(describe(log.heard())));
    QVERIFY2(view.contains(cells.last().rect),
             qPrintable(QStringLiteral("%1 at %2,%3 outside the view at %4,%5 %6x%7")
                            .arg(cells.last().name)
                            .arg(cells.last().rect.x())
                            .arg(cells.last().rect.y())
                            .arg(view.x())
                            .arg(view.y())
                            .arg(view.width())
                            .arg(view.height())));
    // The list's own answer, asked for its focused part, is the same cell.
    QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(list)->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), cells.last().name);
}

// Choosing another tab tells of the tab now selected and of the one no longer selected.
void TestScreenReaderEvents::shownTabIsTheSelectedOne() {
    WindowFixture f;
    QVERIFY(showActive(f.form.get()));
    QTabBar* bar = f.tabs()->tabBar();
    bar->setFocus(Qt::TabFocusReason);
    EventLog log;
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(f.tabs()->currentIndex(), 1);
    QStringList told;  // the tabs whose selection was told of, with their state then
    for (const Heard& h : log.heard()) {
        const bool selection = h.type == QAccessible::Selection ||
                               h.type == QAccessible::SelectionAdd ||
                               h.type == QAccessible::SelectionRemove;
        if (selection && h.role == QAccessible::PageTab) {
            told << h.name + (h.selected ? QStringLiteral(" selected") : QStringLiteral(" not"));
        }
    }
    QVERIFY2(told.contains(QStringLiteral("Advanced selected")), qPrintable(told.join(u',')));
    QVERIFY2(told.contains(QStringLiteral("Search not")), qPrintable(told.join(u',')));
    QVERIFY2(!told.contains(QStringLiteral("Search selected")) &&
                 !told.contains(QStringLiteral("Advanced not")),
             qPrintable(told.join(u',')));
}

// After "<<", ">>", Contents, a contents entry or a link the focus is on the new page, and a
// screen reader names that page, by its heading, as the focus's new place.
void TestScreenReaderEvents::helpPageChangesAreHeard_data() {
    QTest::addColumn<QStringList>("route");  // clicks to the page where the key is pressed
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");
    const int space = Qt::Key_Space;
    const int enter = Qt::Key_Return;
    QTest::newRow(">> on Overview") << QStringList{"Label2"} << "HelpNext1" << space << "Hpanel2"
                                    << "Searching Modes";
    QTest::newRow("<< on Searching Modes")
        << QStringList{"Label3"} << "Helpprev2" << space << "Hpanel1"
        << "Overview";
    QTest::newRow("Contents on Searching Modes")
        << QStringList{"Label3"} << "Button1" << space << "HPanel0"
        << "Table of Contents";
    QTest::newRow("contents entry") << QStringList{} << "Label3" << enter << "Hpanel2"
                                    << "Searching Modes";
    QTest::newRow("link on the Search page")
        << QStringList{"Label121"} << "Label133" << enter << "hpanel5"
        << "Any Keyword";
    QTest::newRow(">> to a heading in doubled blanks")
        << QStringList{"Label3"} << "Helpnext2" << space << "Hpanel3"
        << "Advanced Mode";
}

void TestScreenReaderEvents::helpPageChangesAreHeard() {
    QFETCH(QStringList, route);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(QString, page);
    QFETCH(QString, heading);
    HelpWindow help;
    help.showContents();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    for (const QString& name : route) {
        QTest::mouseClick(help.findChild<QWidget*>(name), Qt::LeftButton);
    }
    QWidget* pressed = help.findChild<QWidget*>(control);
    QVERIFY(pressed && pressed->isVisible());
    pressed->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EventLog log;
    QTest::keyClick(pressed, Qt::Key(key));
    QCOMPARE(help.shownPage()->objectName(), page);
    const QList<Heard> focuses = log.focuses();
    QVERIFY2(!focuses.isEmpty(), qPrintable(describe(log.heard())));
    const Heard& last = focuses.last();
    auto* focused = qobject_cast<QWidget*>(last.object);
    QVERIFY(focused);
    QVERIFY2(help.shownPage()->isAncestorOf(focused), qPrintable(focused->objectName()));
    QVERIFY2(
        last.newPlaces.contains(heading),
        qPrintable(QStringLiteral("heard %1 for %2").arg(last.newPlaces.join(u','), last.name)));
}

QTEST_MAIN(TestScreenReaderEvents)
#include "tst_screenreader_events.moc"
