// The search options through the real window: what each event does to the other controls and
// to the engines' finished flags, cascades included.
#include <QTest>

#include "EngineControlNames.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

// Drives the search window with simulated clicks and keys, then reads back what changed: which
// buttons are enabled, which boxes are ticked, which tab is shown and which engines count as
// finished in runState().engineDone. Each test builds its own WindowFixture, so no state passes
// from one test or data row to the next. Tests often force the opposite of the expected result
// first, so that only the event under test can bring it about. The _data functions supply rows
// whose column names must match the QFETCH names in the test they belong to.
class TestOptions : public QObject {
    Q_OBJECT
private slots:
    void typingEnablesSearchAndResearch();
    void advancedEnablesSearchUnticksAllAndShowsTab();
    void simpleModesTickAllAgain_data();
    void simpleModesTickAllAgain();
    void tickingAnEngine_data();
    void tickingAnEngine();
    void untickingNeverChangesAllEngines();
    void allEnginesClearsEveryDoneFlag();
    void altaVistaQueryEnablesSearchOnlyWhenTicked_data();
    void altaVistaQueryEnablesSearchOnlyWhenTicked();
    void pickingAHistoryEntry();
    void settingAStateAgainRaisesNothing();
};

void TestOptions::typingEnablesSearchAndResearch() {
    WindowFixture f;
    f.form->show();
    f.combo()->setFocus();
    QTest::keyClick(f.combo(), Qt::Key_F);
    QVERIFY(f.button("StartBB")->isEnabled());
    QVERIFY(f.button("Research")->isEnabled());
    // Emptying the box again leaves both buttons enabled: it is the edit that enables them, not
    // the presence of text.
    QTest::keyClick(f.combo(), Qt::Key_Backspace);
    QCOMPARE(f.combo()->currentText(), QString());
    QVERIFY(f.button("StartBB")->isEnabled());
    QVERIFY(f.button("Research")->isEnabled());
}

void TestOptions::advancedEnablesSearchUnticksAllAndShowsTab() {
    WindowFixture f;
    f.combo()->setEditText("kept");
    // Disabled after the text is set, because changing the text enables both buttons. Search
    // coming back on is then the radio button's doing, and Research staying off shows that it is
    // left out.
    f.button("StartBB")->setEnabled(false);
    f.button("Research")->setEnabled(false);
    f.find<QRadioButton>("CustomKeys")->click();
    QVERIFY(f.button("StartBB")->isEnabled());
    QVERIFY(!f.button("Research")->isEnabled());
    QVERIFY(!f.check("WEngAllC")->isChecked());
    QVERIFY(!f.combo()->isEnabled());
    QCOMPARE(f.combo()->currentText(), QStringLiteral("kept"));
    QCOMPARE(f.tabs()->currentWidget()->objectName(), QStringLiteral("AdvSheet"));
    // Unticking "All Engines" left the engines' flags alone.
    for (EngineId e : kAllEngines) {
        QVERIFY(!f.form->runState().engineDone[e]);
    }
}

void TestOptions::simpleModesTickAllAgain_data() {
    QTest::addColumn<QString>("radio");
    QTest::newRow("any") << "AnyKeys";
    QTest::newRow("all") << "AllKeys";
}

void TestOptions::simpleModesTickAllAgain() {
    QFETCH(QString, radio);
    WindowFixture f;
    // Leaves the simple mode first. "AnyKeys" is selected in a new window, so clicking it at once
    // would change nothing, and "All Engines" must be unticked for the later tick to be a change
    // that cascades.
    f.find<QRadioButton>("CustomKeys")->click();
    f.button("StartBB")->setEnabled(false);
    // Filled only after the first click, so the cleared flags below can come only from the click
    // on the simple mode.
    f.form->runState().engineDone.fill(true);
    f.find<QRadioButton>(radio.toLatin1().constData())->click();
    QVERIFY(f.check("WEngAllC")->isChecked());
    QVERIFY(f.combo()->isEnabled());
    QVERIFY(!f.button("StartBB")->isEnabled());
    QVERIFY(!f.button("Research")->isEnabled());
    // Going back to a simple mode does not turn the page back.
    QCOMPARE(f.tabs()->currentWidget()->objectName(), QStringLiteral("AdvSheet"));
    for (EngineId e : kAllEngines) {
        QVERIFY(!f.form->runState().engineDone[e]);  // the cascade through "All Engines"
    }
}

// Ticking an engine's box clears its done flag alone and unticks "All Engines", but for the
// engine whose row keeps it ticked (Infoseek).
void TestOptions::tickingAnEngine_data() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>("allStaysTicked");
    for (const EngineRow& row : kEngineTable) {
        // The number is used both as a position in kAllEngines and as an EngineId value, so the
        // two orders must agree.
        QTest::newRow(controlNames(row.id).check)
            << int(index(row.id)) << row.keepsAllEnginesTicked;
    }
}

void TestOptions::tickingAnEngine() {
    QFETCH(int, engine);
    QFETCH(bool, allStaysTicked);
    const char* box = controlNames(kAllEngines[std::size_t(engine)]).check;
    WindowFixture f;
    f.form->runState().engineDone.fill(true);
    f.check(box)->click();
    QVERIFY(f.check(box)->isChecked());
    QCOMPARE(f.check("WEngAllC")->isChecked(), allStaysTicked);
    for (EngineId e : kAllEngines) {
        // With engine 2, for example, flag 2 must be false and the others still true.
        QCOMPARE(f.form->runState().engineDone[e], int(e) != engine);
    }
    // The second click unticks the box, which sets the engine's flag to done again.
    f.check(box)->click();
    QVERIFY(f.form->runState().engineDone[EngineId(engine)]);
}

void TestOptions::untickingNeverChangesAllEngines() {
    WindowFixture f;
    f.check("WEngInfoC")->click();
    QVERIFY(f.check("WEngAllC")->isChecked());
    f.check("WEngInfoC")->click();
    QVERIFY(f.check("WEngAllC")->isChecked());
    // "All Engines" unticked by hand changes nothing else.
    f.check("WEngLycC")->click();  // unticks "All Engines"
    // The first click ticks "All Engines" and the second unticks it. Lycos keeps its tick and its
    // cleared flag through both.
    f.check("WEngAllC")->click();
    f.check("WEngAllC")->click();
    QVERIFY(!f.check("WEngAllC")->isChecked());
    QVERIFY(f.check("WEngLycC")->isChecked());
    QVERIFY(!f.form->runState().engineDone[EngineId::Lycos]);
}

void TestOptions::allEnginesClearsEveryDoneFlag() {
    WindowFixture f;
    f.check("WEngYahooC")->click();  // unticks "All Engines"
    f.check("WEngHotC")->click();
    // Must follow the two ticks, since each of them clears its own engine's flag.
    f.form->runState().engineDone.fill(true);
    f.check("WEngAllC")->click();
    for (EngineId e : kAllEngines) {
        QVERIFY(!f.form->runState().engineDone[e]);
    }
    // Ticking "All Engines" clears the flags but leaves the engines' boxes as they were, ticked or
    // not.
    QVERIFY(f.check("WEngYahooC")->isChecked());
    QVERIFY(f.check("WEngHotC")->isChecked());
    QVERIFY(!f.check("WEngInfoC")->isChecked());
}

void TestOptions::altaVistaQueryEnablesSearchOnlyWhenTicked_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("altaTicked");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("AltaVista ticked") << "WAltaQ" << true << true;
    QTest::newRow("AltaVista not ticked") << "WAltaQ" << false << false;
    // AltaVista is ticked in this row and the next, so Search staying off is down to the field
    // typed in, not to a missing tick.
    QTest::newRow("Infoseek box") << "WInfoQ" << true << false;
    QTest::newRow("Yahoo box") << "WYahooQ" << true << false;
}

void TestOptions::altaVistaQueryEnablesSearchOnlyWhenTicked() {
    QFETCH(QString, box);
    QFETCH(bool, altaTicked);
    QFETCH(bool, enabled);
    WindowFixture f;
    f.check("WEngAltaC")->setChecked(altaTicked);
    f.form->show();
    auto* edit = f.find<QLineEdit>(box.toLatin1().constData());
    // The page is turned first, as a field on a hidden page cannot take the keyboard focus.
    f.tabs()->setCurrentIndex(1);
    edit->setFocus();
    QTest::keyClicks(edit, "ab");
    QCOMPARE(f.button("StartBB")->isEnabled(), enabled);
    QVERIFY(!f.button("Research")->isEnabled());
}

void TestOptions::pickingAHistoryEntry() {
    WindowFixture f;
    f.combo()->addItem("http://search.yahoo.example/search?p=fish");
    // Differs from the entry, so the text comparison below can pass only once the pick has
    // replaced it.
    f.combo()->setEditText("typed");
    f.button("StartBB")->setEnabled(false);
    f.button("Research")->setEnabled(false);
    f.form->show();
    f.combo()->showPopup();
    QAbstractItemView* list = f.combo()->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    // Polls while events are processed, since the pick need not have reached the text when
    // mouseClick returns.
    QTRY_COMPARE(f.combo()->currentText(),
                 QStringLiteral("http://search.yahoo.example/search?p=fish"));
    QVERIFY(f.button("StartBB")->isEnabled());
    QVERIFY(f.button("Research")->isEnabled());
}

void TestOptions::settingAStateAgainRaisesNothing() {
    WindowFixture f;
    // The flags serve as the witness: a real tick of "All Engines" would clear them all.
    f.form->runState().engineDone.fill(true);
    f.check("WEngAllC")->setChecked(true);              // already ticked: no event
    f.find<QRadioButton>("AnyKeys")->setChecked(true);  // already selected: no event
    for (EngineId e : kAllEngines) {
        QVERIFY(f.form->runState().engineDone[e]);
    }
}

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
