// The main window from the keyboard alone: the Tab order of every tab page comes back to its
// start with the result list as one stop, the list's own keys, Enter in the search text, the
// buttons' access keys, the e-card page, and the file dialog's completion list.
#include <QAction>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "AccessChecks.h"
#include "EngineControlNames.h"
#include "MakerPages.h"
#include "support/UrlCatcher.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

namespace {

// Keys reach a focused widget only while its window is active, so tests that press keys call this
// first. It returns false if the window is not active before the wait times out, which is why
// callers wrap it in QVERIFY.
bool showActive(WindowFixture& f) {
    f.form->show();
    return QTest::qWaitForWindowActive(f.form.get());
}

// Expects a fresh grid, whose row 0 holds the column titles and whose row 1 is empty. With rows =
// 3 it fills grid rows 1 to 3 and leaves row 4 empty. The view shows grid row r as its row r - 1,
// the titles being its header.
void fillRows(ResultGrid& g, int rows) {
    for (int r = 1; r <= rows; ++r) {
        g.setCells(r, {"Title " + std::to_string(r), "http://r" + std::to_string(r) + ".example/",
                       "Lycos"});
        // Makes the row that the next pass fills; after the last pass it is the empty row that
        // ends the list.
        g.appendRow();
    }
}

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void tabOrderComesBackToItsStart_data();
    void tabOrderComesBackToItsStart();
    void arrowsStillMoveBetweenCells();
    void focusComingToTheListIsSeen_data();
    void focusComingToTheListIsSeen();
    void clickChoosesItsOwnCell();
    void ctrlTabLeavesTheList_data();
    void ctrlTabLeavesTheList();
    void enterInTheSearchTextPressesSearch_data();
    void enterInTheSearchTextPressesSearch();
    void captionsGiveTheButtonsAccessKeys_data();
    void captionsGiveTheButtonsAccessKeys();
    void promotionLinksFromTheKeyboard_data();
    void promotionLinksFromTheKeyboard();
    void columnsResizeFromTheKeyboard();
    void contextMenuOffersTheColumnKeys();
    void titleColumnTakesTheWindowsWidth();
    void fileDialogTakesItsCompletionListAlong();
    void failureSignTellsItsTipToTheKeyboard();
};

// Tab and Shift+Tab walk every control of the shown tab page, the buttons and the list once
// each, and come back to the tabs.
void TestKeyboard::tabOrderComesBackToItsStart_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("typed");      // a search text typed, which enables Search and Research
    QTest::addColumn<bool>("failedRun");  // after a run whose requests failed: the sign shown
    QTest::addColumn<QStringList>("stops");
    const QString tabs = QStringLiteral("qt_tabwidget_tabbar");
    const QStringList buttons{"BitBtn2", "BitBtn3", "StringGrid1"};
    QTest::newRow("Search, at start")
        << 0 << false << false
        << QStringList{tabs, "SearchCombo", "AnyKeys", "Label3", "Label4", "Image1"} + buttons;
    QTest::newRow("Search, text typed")
        << 0 << true << false
        << QStringList{tabs,     "SearchCombo", "AnyKeys", "Label3",
                       "Label4", "Image1",      "StartBB", "Research"} +
               buttons;
    QTest::newRow("Search, after a run whose requests failed")
        << 0 << true << true
        << QStringList{tabs,     "SearchCombo", "AnyKeys",  "Label3",
                       "Label4", "Image1",      "Research", "StopBB"} +
               buttons + QStringList{"FailedRequests"};
    // Each engine's box and query in turn order, then "All Engines".
    QStringList advanced{tabs};
    for (const EngineId e : kAllEngines) {
        advanced << controlNames(e).check << controlNames(e).query;
    }
    QTest::newRow("Advanced") << 1 << false << false
                              << advanced + QStringList{"WEngAllC"} + buttons;
    QTest::newRow("Setup") << 2 << false << false
                           << QStringList{tabs, "ProxyHostEdit", "ProxyPortEdit"} + buttons;
    QTest::newRow("About") << 3 << false << false
                           << QStringList{tabs, "Label15", "Label17", "Label19"} + buttons;
}

void TestKeyboard::tabOrderComesBackToItsStart() {
    QFETCH(int, page);
    QFETCH(bool, typed);
    QFETCH(bool, failedRun);
    QFETCH(QStringList, stops);
    WindowFixture f;
    fillRows(f.form->grid(), 104);  // the list that held the focus for 315 presses
    if (typed) {
        f.combo()->setEditText(QStringLiteral("fish"));
    }
    QVERIFY(showActive(f));
    if (failedRun) {
        f.runWithEveryRequestFailing();  // leaves Search off and Stop on, as every run does
    }
    f.tabs()->setCurrentIndex(page);
    QTabBar* tabs = f.tabs()->tabBar();

    const QList<QWidget*> forward = tabCycle(tabs);
    QVERIFY2(!forward.isEmpty(), "Tab never came back to the tabs");
    QStringList names;
    for (QWidget* w : forward) {
        names << w->objectName();
        QVERIFY2(w->isVisible() && w->isEnabled(), qPrintable(w->objectName()));
    }
    QCOMPARE(names, stops);

    QList<QWidget*> backward = tabCycle(tabs, Qt::Key_Backtab);
    QVERIFY2(!backward.isEmpty(), "Shift+Tab never came back to the tabs");
    std::reverse(backward.begin() + 1, backward.end());
    QCOMPARE(describe(backward), describe(forward));
    QVERIFY(f.errors.isEmpty());
}

void TestKeyboard::arrowsStillMoveBetweenCells() {
    WindowFixture f;
    fillRows(f.form->grid(), 3);
    QVERIFY(showActive(f));
    auto* list = f.find<QTableView>("StringGrid1");
    list->setFocus(Qt::TabFocusReason);
    // The arrow keys move relative to the current cell, so the test sets a known start: (0,0) goes
    // right to (0,1), down to (1,1) and left to (1,0).
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(list->currentIndex(), list->model()->index(0, 1));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex(), list->model()->index(1, 1));
    QTest::keyClick(list, Qt::Key_Left);
    QCOMPARE(list->currentIndex(), list->model()->index(1, 0));
    QVERIFY(list->hasFocus());
    // By default a QTableView takes Tab to move to the next cell; here it must give up the focus
    // instead.
    QTest::keyClick(list, Qt::Key_Tab);
    QVERIFY(!list->hasFocus());
    QCOMPARE(list->currentIndex(), list->model()->index(1, 0));  // Tab moved no cell
}

// Turns the mouse wheel over the list, as many notches as asked (down for a positive count).
void turnWheel(QTableView* list, int notches) {
    const QPointF at = list->viewport()->rect().center();
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
}

// The focus coming to the list is always seen: its current cell is in the list's view, which
// stays where it was. A current cell scrolled out of view gives way to the nearest cell in view,
// in its column; one in view stays the current cell.
void TestKeyboard::focusComingToTheListIsSeen_data() {
    QTest::addColumn<int>("row");  // the cell chosen before, row -1 for none
    QTest::addColumn<int>("column");
    // 0: then the list follows a search's rows to its end; else the wheel turns that many
    // notches (down for a positive count) from the chosen cell.
    QTest::addColumn<int>("notches");
    QTest::addColumn<int>("key");        // Tab from the Exit button, Shift+Tab from the tabs
    QTest::addColumn<QString>("lands");  // where the current cell is then: top, bottom, same
    const int tab = Qt::Key_Tab;
    const int back = Qt::Key_Backtab;
    QTest::newRow("none chosen, at the end, Tab") << -1 << 0 << 0 << tab << "top";
    QTest::newRow("first chosen, at the end, Shift+Tab") << 0 << 1 << 0 << back << "top";
    QTest::newRow("wheel down from a chosen cell") << 2 << 2 << 40 << tab << "top";
    QTest::newRow("wheel up from a chosen cell") << 150 << 1 << -40 << tab << "bottom";
    QTest::newRow("chosen cell still in view") << 152 << 2 << 0 << back << "same";
}

void TestKeyboard::focusComingToTheListIsSeen() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, notches);
    QFETCH(int, key);
    QFETCH(QString, lands);
    WindowFixture f;
    QVERIFY(showActive(f));
    auto* list = f.find<QTableView>("StringGrid1");
    QScrollBar* bar = list->verticalScrollBar();
    fillRows(f.form->grid(), 155);  // the list follows the new rows to its end
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
    if (row >= 0) {
        list->setCurrentIndex(list->model()->index(row, column));  // scrolled to
    }
    if (notches == 0) {
        bar->setValue(bar->maximum());
    } else {
        turnWheel(list, notches);
    }
    const int scrolled = bar->value();
    const QModelIndex before = list->currentIndex();
    QWidget* from = key == Qt::Key_Tab ? static_cast<QWidget*>(f.button("BitBtn3"))
                                       : static_cast<QWidget*>(f.tabs()->tabBar());
    from->setFocus(Qt::TabFocusReason);
    QTest::keyClick(from, Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(bar->value(), scrolled);  // the view did not move
    const QModelIndex now = list->currentIndex();
    QVERIFY(now.isValid());
    const QRect cell = list->visualRect(now);
    const QRect view = list->viewport()->rect();
    QVERIFY2(cell.top() >= 0 && cell.bottom() <= view.bottom() && cell.intersects(view),
             qPrintable(QStringLiteral("row %1 at %2").arg(now.row()).arg(cell.top())));
    if (lands == QLatin1String("same")) {
        QCOMPARE(now, before);
        return;
    }
    QCOMPARE(now.column(), std::max(column, 0));
    // The first or the last row wholly in view.
    const int edge = lands == QLatin1String("top") ? list->rowAt(0) : list->rowAt(view.bottom());
    QVERIFY2(std::abs(now.row() - edge) <= 1, qPrintable(QString::number(now.row())));
}

// A click on a cell makes that cell the current one, however far the old one was.
void TestKeyboard::clickChoosesItsOwnCell() {
    WindowFixture f;
    QVERIFY(showActive(f));
    auto* list = f.find<QTableView>("StringGrid1");
    fillRows(f.form->grid(), 155);
    list->setCurrentIndex(list->model()->index(0, 0));
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    f.button("BitBtn3")->setFocus(Qt::TabFocusReason);
    const int row = list->rowAt(list->viewport()->height() / 2);
    const QModelIndex clicked = list->model()->index(row, 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(clicked).center());
    QVERIFY(list->hasFocus());
    QCOMPARE(list->currentIndex(), clicked);
}

void TestKeyboard::ctrlTabLeavesTheList_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("lands");
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier)
                              << "qt_tabwidget_tabbar";
    // Qt reports Tab with Shift held as Key_Backtab, so the backward rows send that key together
    // with the Shift modifier. The list is the last stop of the cycle: forward leads to the tabs,
    // backward to BitBtn3.
    QTest::newRow("Ctrl+Shift+Tab")
        << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << "BitBtn3";
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "BitBtn3";
}

void TestKeyboard::ctrlTabLeavesTheList() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, lands);
    WindowFixture f;
    fillRows(f.form->grid(), 5);
    QVERIFY(showActive(f));
    auto* list = f.find<QTableView>("StringGrid1");
    list->setFocus(Qt::TabFocusReason);
    // A cell with neighbours on every side, so that a key wrongly moving the current cell in
    // either direction would show in the last comparison.
    list->setCurrentIndex(list->model()->index(2, 1));
    QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // There may be no focus widget at all; this fails the test before the next line would use a
    // null pointer.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), lands);
    QCOMPARE(list->currentIndex(), list->model()->index(2, 1));
}

void TestKeyboard::enterInTheSearchTextPressesSearch_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("searches");
    QTest::newRow("Return after typing") << "fish" << int(Qt::Key_Return) << true;
    QTest::newRow("Enter after typing") << "fish" << int(Qt::Key_Enter) << true;
    QTest::newRow("Return with Search not enabled") << "" << int(Qt::Key_Return) << false;
}

void TestKeyboard::enterInTheSearchTextPressesSearch() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, searches);
    WindowFixture f;
    QVERIFY(showActive(f));
    f.combo()->setFocus();
    QTest::keyClicks(f.combo(), typed);
    // Confirms the starting condition of the row: typed text has enabled Search, and an empty text
    // has sent no key and left it disabled.
    QCOMPARE(f.button("StartBB")->isEnabled(), !typed.isEmpty());
    // Key_Enter is the key of the numeric keypad, which arrives with the keypad modifier;
    // Key_Return comes without one.
    QTest::keyClick(f.combo(), Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // Nothing waits between the key and these checks, so a started search must have run to its end
    // by the time keyClick returns.
    QCOMPARE(!f.http.requests.empty(), searches);
    QCOMPARE(f.status(), searches ? QStringLiteral("[FINISHED]") : QStringLiteral("Ready"));
    QCOMPARE(f.combo()->currentText(), typed);
}

// The captions over the buttons carry their access keys; a key never reaches a button that is
// not enabled.
void TestKeyboard::captionsGiveTheButtonsAccessKeys_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<int>("clicks");
    QTest::newRow("Alt+A, Search") << "StartBB" << int(Qt::Key_A) << true << 1;
    QTest::newRow("Alt+A, Search not enabled") << "StartBB" << int(Qt::Key_A) << false << 0;
    // A text is typed here, yet Stop stays disabled because no search is running.
    QTest::newRow("Alt+P, Stop not enabled") << "StopBB" << int(Qt::Key_P) << true << 0;
    QTest::newRow("Alt+K, Skip") << "BitBtn2" << int(Qt::Key_K) << false << 1;
    QTest::newRow("Alt+X, Exit") << "BitBtn3" << int(Qt::Key_X) << false << 1;
}

void TestKeyboard::captionsGiveTheButtonsAccessKeys() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, typed);
    QFETCH(int, clicks);
    WindowFixture f;
    if (typed) {
        f.combo()->setEditText(QStringLiteral("fish"));
    }
    QVERIFY(showActive(f));
    QToolButton* pressed = f.button(button.toLatin1().constData());
    // The spy has to be connected before the key is sent, or the click would go uncounted.
    QSignalSpy clicked(pressed, &QToolButton::clicked);
    // The key goes to the window and not to the button, so it can only work as an access key.
    QTest::keyClick(f.form.get(), Qt::Key(key), Qt::AltModifier);
    // A fixed wait, not one that ends at the first click: the rows expecting 0 clicks must give a
    // wrong click time to arrive.
    QTest::qWait(300);  // a caption's key clicks its button with a short press
    QCOMPARE(clicked.count(), clicks);
    if (button == QLatin1String("BitBtn3")) {
        // The optional tells an exit with status 0 from no exit at all, which would leave it
        // empty.
        QCOMPARE(f.endedWith, std::optional<int>(0));
    }
}

// The promotion's links follow Enter and Space; its picture leads to the e-card page, which a
// mouse reaches by a double-click or by the panel.
void TestKeyboard::promotionLinksFromTheKeyboard_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opens");
    const QString home = QString::fromLatin1(MakerPages::home);
    const QString ecard = QString::fromLatin1(MakerPages::ecard);
    QTest::newRow("headline, Return") << "Label3" << int(Qt::Key_Return) << home;
    QTest::newRow("Click Here, Space") << "Label4" << int(Qt::Key_Space) << home;
    QTest::newRow("rose, Return") << "Image1" << int(Qt::Key_Return) << ecard;
    QTest::newRow("rose, Space") << "Image1" << int(Qt::Key_Space) << ecard;
    QTest::newRow("About's Free Roses, Enter") << "Label19" << int(Qt::Key_Enter) << ecard;
}

void TestKeyboard::promotionLinksFromTheKeyboard() {
    QFETCH(QString, link);
    QFETCH(int, key);
    QFETCH(QString, opens);
    WindowFixture f;
    UrlCatcher catcher;
    QVERIFY(showActive(f));
    QWidget* w = f.find<QWidget>(link.toLatin1().constData());
    // A hidden widget cannot take the focus, so the page holding the link is brought up. Links on
    // the current page, such as Label3, leave it as it is; otherwise page 3, About, is shown, as
    // for Label19.
    f.tabs()->setCurrentWidget(f.tabs()->currentWidget()->isAncestorOf(w)
                                   ? f.tabs()->currentWidget()
                                   : f.tabs()->widget(3));
    // Tests the Tab bit alone, so a wider policy that includes it, such as Qt::StrongFocus, passes
    // too.
    QVERIFY(w->focusPolicy() & Qt::TabFocus);
    w->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w, Qt::Key(key));
    // Comparing the whole list also fails if one key press opens the page twice.
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(opens)});
    QVERIFY(f.errors.isEmpty());
}

void TestKeyboard::columnsResizeFromTheKeyboard() {
    WindowFixture f;
    fillRows(f.form->grid(), 3);
    QVERIFY(showActive(f));
    auto* list = f.find<QTableView>("StringGrid1");
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(0, 2));
    const int engine = list->columnWidth(2);
    const int title = list->columnWidth(0);
    QTest::keyClick(list, Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(list->columnWidth(2) > engine);
    QTest::keyClick(list, Qt::Key_Equal, Qt::ControlModifier);  // plus, unshifted
    const int wider = list->columnWidth(2);
    // Two steps wider are followed by three narrower, and only the direction is checked, so the
    // size of a step may change freely.
    QTest::keyClick(list, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(list->columnWidth(2) < wider);
    QCOMPARE(list->columnWidth(0), title);  // only the current cell's column

    // Fitted to their contents: "Lycos" and "Engine" take less than the starting width; no
    // column outgrows the list.
    QTest::keyClick(list, Qt::Key_0, Qt::ControlModifier);
    const int fitted = list->columnWidth(2);
    QVERIFY2(fitted < engine, qPrintable(QString::number(fitted)));
    // The lower bound: fitting must leave room for the column's title, not just for the shorter
    // "Lycos".
    QVERIFY(fitted >= list->fontMetrics().horizontalAdvance(QStringLiteral("Engine")));
    for (int c = 0; c < 3; ++c) {
        // The bound is at least 1, so a viewport without width does not demand columns of width 0.
        QVERIFY(list->columnWidth(c) <= std::max(list->viewport()->width(), 1));
    }
    QCOMPARE(list->currentIndex(), list->model()->index(0, 2));
}

void TestKeyboard::contextMenuOffersTheColumnKeys() {
    WindowFixture f;
    fillRows(f.form->grid(), 2);
    QVERIFY(showActive(f));
    auto* list = f.find<QTableView>("StringGrid1");
    list->setFocus(Qt::TabFocusReason);
    list->setCurrentIndex(list->model()->index(1, 1));
    // As the window system sends it for the menu key.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1),
                          list->viewport()->mapToGlobal(QPoint(1, 1)));
    // An item view receives its context menu events through its viewport. sendEvent does not take
    // ownership, so the event may live on the stack.
    QApplication::sendEvent(list->viewport(), &key);
    QMenu* menu = nullptr;
    // Polls until a popup is open; the cast leaves null for a popup that is no menu, and the
    // polling goes on.
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QStringList entries;
    for (QAction* a : menu->actions()) {
        // Drops the access key marks and adds the shortcut in Qt's portable form, which does not
        // vary with the language: Ctrl with the plus key reads "Ctrl++".
        entries << a->text().remove(QLatin1Char('&')) + u' ' + a->shortcut().toString();
    }
    QCOMPARE(entries, (QStringList{"Widen Column Ctrl++", "Narrow Column Ctrl+-",
                                   "Fit Columns to Contents Ctrl+0"}));
    // Column 1 is measured because the current cell is (1,1), and the menu's entries act on the
    // current cell's column.
    const int width = list->columnWidth(1);
    menu->actions().at(0)->trigger();
    menu->close();
    QVERIFY(list->columnWidth(1) > width);
}

// The title column takes what a wide window gives; in the window at its starting size it keeps
// its starting width.
void TestKeyboard::titleColumnTakesTheWindowsWidth() {
    WindowFixture f;
    fillRows(f.form->grid(), 2);
    QVERIFY(showActive(f));
    auto* list = f.find<QTableView>("StringGrid1");
    QCOMPARE(list->columnWidth(0), 295);
    QCOMPARE(list->columnWidth(1), 347);
    QCOMPARE(list->columnWidth(2), 364);
    f.form->resize(1900, f.form->height());
    // The other two columns keep 347 + 364 = 711, and the title takes the rest. The comparison is
    // retried because the new layout may need further events.
    QTRY_COMPARE(list->columnWidth(0), list->viewport()->width() - 347 - 364);
    // Rules out a pass in which the window never grew and the title merely kept a width near its
    // 295.
    QVERIFY(list->columnWidth(0) > 700);
    f.form->resize(800, f.form->height());
    // At a width of 800 at most 800 - 711 = 89 would be left over, so the title falls back to its
    // starting width and shrinks no further.
    QTRY_COMPARE(list->columnWidth(0), 295);
}

// A file name's completion list open when the dialog takes the file must not stay behind over
// the window, taking the keys typed next into the hidden dialog.
void TestKeyboard::fileDialogTakesItsCompletionListAlong() {
    WindowFixture f;
    // Both names begin with "al", so typing that offers a completion list. They lie in bin because
    // the open dialog starts in that folder.
    for (const char* name : {"bin/alpha.skz", "bin/alpine.skz"}) {
        QFile file(f.dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(showActive(f));
    f.combo()->setFocus();
    // The timer's function gives up by returning early, which fails nothing by itself; this flag,
    // checked after the dialog has ended, turns such a return into a failure.
    bool popupWasShown = false;
    // Must be set up before onOpenChosen, which does not return until the dialog ends; the
    // function then runs inside the dialog's own event loop. Its references to local variables
    // stay valid for that time.
    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        // Whatever happens here, the dialog ends: its modal loop must not outlive the test.
        QTimer::singleShot(10000, dialog, &QDialog::reject);
        // The name of the text box in Qt's own file dialog; a dialog drawn by the platform would
        // have no such child.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            return;
        }
        QTest::keyClicks(name, QStringLiteral("al"));
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; })) {
            return;
        }
        popupWasShown = true;
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);  // takes the entry and the dialog's Open
        if (dialog->isVisible()) {
            // accept is a protected slot, so it is called by name. Queued, it runs from the event
            // loop after this function has returned.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    f.form->onOpenChosen();
    QVERIFY(popupWasShown);
    QVERIFY(!f.form->openDialog()->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // No list of the dialog's is left open to take the keys typed next.
    for (QCompleter* completer : f.form->openDialog()->findChildren<QCompleter*>()) {
        QVERIFY(!completer->popup()->isVisible());
    }
}

// What the failure sign's tooltip says is reached from the keyboard: Tab onto the sign shows
// it, and moving on takes it away.
void TestKeyboard::failureSignTellsItsTipToTheKeyboard() {
    WindowFixture f;
    QVERIFY(showActive(f));
    f.runWithEveryRequestFailing();
    QWidget* sign = f.failureSign();
    auto* list = f.find<QTableView>("StringGrid1");
    list->setFocus(Qt::TabFocusReason);
    // As a keyboard sends them: the release goes where the press moved the focus.
    QTest::keyPress(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), sign);
    QTest::keyRelease(sign, Qt::Key_Tab);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), sign->toolTip());
    QVERIFY(QToolTip::text().contains(WindowFixture::everyRequestFailed()));
    QTest::keyPress(sign, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != sign);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(!QToolTip::isVisible());
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
