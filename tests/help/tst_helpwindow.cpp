// The help window: its page chain, the contents, the cross-references, closing and showing
// it again, and the pictures the main window hands in. Driven by clicks on the controls.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <memory>

#include "EngineId.h"
#include "HelpPageKit.h"
#include "HelpPicture.h"
#include "HelpWindow.h"

using namespace skimora;

namespace {

// Object names of the help window's thirteen pages, contents page first. The mixed capitals
// matter, because child lookup by name is case-sensitive. expectPage walks this list to find pages
// that are visible at the wrong time, so a page added to the window must be added here too, or it
// could stay visible beside another one without a test noticing.
const char* const kPanels[] = {"HPanel0",  "Hpanel1",  "Hpanel2", "Hpanel3", "hpanel4",
                               "hpanel5",  "hpanel6",  "hpanel7", "hpanel8", "hpanel9",
                               "Hpanel10", "hpanel11", "hpanel12"};

// The topic pages in the order of the ">>" chain, with their buttons and the clicks that
// reach each one from the contents page.
struct Topic {
    // Object name of the page; it also serves as the row name in the data-driven tests, and with
    // "Head" appended it gives the name of the page's heading label.
    const char* panel;
    // Exact label text, doubled blanks included: "Advanced  Mode" on Hpanel3 has two. The
    // accessible name of the page is compared with the blanks collapsed.
    const char* heading;
    // This and the next three fields are object names of the page's buttons. They differ from page
    // to page because control() accepts a name only when a single widget in the whole window bears
    // it.
    const char* contents;
    const char* prev;
    const char* next;
    const char* close;
    // Names to click one after the other, starting on the contents page. Most pages need one
    // click; hpanel4 needs two, since no contents entry opens it: Label5 opens Hpanel3 and
    // helpnext3 goes on from there.
    QStringList route;
};

// The order of the rows is itself test data: the ">>" of row i has to open the page of row i + 1,
// and the "<<" of row i + 1 has to come back to row i. A row inserted out of turn breaks both
// chain walks.
const Topic kTopics[] = {
    {"Hpanel1", "Overview", "Hcontentsb", "Helpprev1", "HelpNext1", "Button8", {"Label2"}},
    {"Hpanel2", "Searching Modes", "Button1", "Helpprev2", "Helpnext2", "Button4", {"Label3"}},
    {"Hpanel3", "Advanced  Mode", "Button5", "Helpprev3", "helpnext3", "Button10", {"Label5"}},
    {"hpanel4",
     "Advanced Mode",
     "Button2",
     "Helpprev4",
     "HelpNex4",
     "Button7",
     {"Label5", "helpnext3"}},
    {"hpanel5", "Any Keyword", "Button3", "helpprev5", "helpnext5", "Button11", {"Label79"}},
    {"hpanel6", "All Keywords", "Button12", "helpprev6", "helpnext6", "Button15", {"Label109"}},
    {"hpanel7", "Advanced", "Button16", "helpprev7", "helpnext7", "Button19", {"Label112"}},
    {"hpanel8", "Setup", "Button6", "helpprev8", "helpnext8", "Button14", {"Label113"}},
    {"hpanel9", "Search", "Button17", "helpprev9", "helpnext9", "Button21", {"Label121"}},
    {"Hpanel10", "Stop", "Button18", "helpprev10", "helpnext10", "Button23", {"Label122"}},
    {"hpanel11", "Skip", "Button20", "helpprev11", "helpnext11", "Button25", {"Label123"}},
    {"hpanel12", "Exit", "Button22", "helpprev12", "helpnext12", "Button27", {"Label124"}},
};

// The links' green, or a shade of it that reads on the ground it stands on.
bool isLinkGreen(const QColor& c) {
    // Hue 120 at full saturation with the lightness left open. QColor(0, 128, 0) passes just as
    // QColor(0, 255, 0) does, while black, white and greys have no hue (-1) and fail.
    return c.hslHue() == 120 && c.hslSaturation() == 255;
}

}  // namespace

// A failing QVERIFY returns only from the function it stands in, here click(), so the caller would
// run on with the wrong page. The macro looks at the failure flag and leaves the caller as well.
// Its bare return limits it to functions that return void, and the do/while makes it one
// statement.
#define CLICK(name)                       \
    do {                                  \
        click(name);                      \
        if (QTest::currentTestFailed()) { \
            return;                       \
        }                                 \
    } while (0)

// Same pattern as CLICK: it ends the calling test when expectPage() has recorded a failure, so
// that later clicks are not tried on a page that was not reached.
#define EXPECT_PAGE(panel)                \
    do {                                  \
        expectPage(panel);                \
        if (QTest::currentTestFailed()) { \
            return;                       \
        }                                 \
    } while (0)

// Each test gets a window of its own, already open on the contents page, and then works it by
// object names. Qt Test pairs a slot with the slot of the same name plus "_data", and runs init()
// and cleanup() around each data row, so no row inherits the page, size or focus that another one
// left.
class TestHelpForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsHiddenAtContents();
    void walkForwardThroughChain();
    void walkBackThroughChain();
    void contentsFromEveryTopicPage_data();
    void contentsFromEveryTopicPage();
    void closeFromEveryTopicPage_data();
    void closeFromEveryTopicPage();
    void contentsEntries_data();
    void contentsEntries();
    void crossReferences_data();
    void crossReferences();
    void linksFollowTheKeyboard_data();
    void linksFollowTheKeyboard();
    void wordsWithoutAction_data();
    void wordsWithoutAction();
    void frameCloseOnAllKeywordsThenContents();
    void contentsAgainWhileOpen();
    void headingsAndCaptions_data();
    void headingsAndCaptions();
    void namesAreUniqueAndComplete();
    void pagesFollowTheWindowSize();
    void tabPicturesShownUnscaledFromTopLeft();
    void buttonPicturesTakeTheMainWindowIcons();
    void screenReadersSeeAWindow();
    void escapeClosesTheWindow_data();
    void escapeClosesTheWindow();
    void pagingKeepsTheFocusOnItsButton_data();
    void pagingKeepsTheFocusOnItsButton();
    void tabOrderComesBackToItsStart_data();
    void tabOrderComesBackToItsStart();
    void boxTakesTheFocusOnlyWhenItScrolls();
    void headingsAreHeadings_data();
    void headingsAreHeadings();
    void paragraphsReadAsSentences_data();
    void paragraphsReadAsSentences();
    void overviewNamesEveryEngineOfTheTable();
    void linksAreLinksToAssistiveTools_data();
    void linksAreLinksToAssistiveTools();
    void setupTellsTheWayBackToTheStandIn();

private:
    void click(const QString& name);
    void follow(const QStringList& route);
    void expectPage(const QString& panel);
    QWidget* control(const QString& name);

    // Made in init() and released in cleanup(). The widget pointers that control() hands out
    // belong to this window and die with it, so they must not be kept from one test to the next.
    std::unique_ptr<HelpWindow> form_;
};

void TestHelpForm::init() {
    // showContents() makes the window visible as well as choosing the page. The wait for exposure
    // comes before any click, since window systems map windows asynchronously and click() insists
    // on visible controls.
    form_ = std::make_unique<HelpWindow>();
    form_->showContents();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestHelpForm::cleanup() {
    form_.reset();
}

// Looks through the whole window, hidden pages included. Null stands for two cases, no such name
// and a name used twice, so a duplicate name shows up as a failed lookup instead of a click on
// whichever widget came first.
QWidget* TestHelpForm::control(const QString& name) {
    const QList<QWidget*> found = form_->findChildren<QWidget*>(name);
    return found.size() == 1 ? found.front() : nullptr;
}

// A user can click only what the shown page shows.
void TestHelpForm::click(const QString& name) {
    QWidget* w = control(name);
    QVERIFY2(w, qPrintable("no single control named " + name));
    // isVisible() is true only if the ancestors are visible too, so a button of a page that is not
    // shown is refused here even though control() found it.
    QVERIFY2(w->isVisible(), qPrintable(name + " is not on the shown page"));
    QTest::mouseClick(w, Qt::LeftButton);
}

// Starts from whatever page is shown, in practice the contents page that init() opened. An empty
// list clicks nothing and leaves the window there; the first click that fails ends the walk.
void TestHelpForm::follow(const QStringList& route) {
    for (const QString& name : route) {
        CLICK(name);
    }
}

// Checks the page from two sides: what the window reports as its shown page, and which pages are
// really visible. The second check catches a page that was raised without hiding the one before
// it.
void TestHelpForm::expectPage(const QString& panel) {
    QWidget* shown = form_->shownPage();
    QVERIFY(shown);
    QCOMPARE(shown->objectName(), panel);
    QStringList visible;
    for (const char* name : kPanels) {
        QWidget* page = control(QString::fromLatin1(name));
        QVERIFY2(page, name);
        // Visibility relative to the window rather than on the screen: the answer is whether the
        // page would be seen if the window were shown, so the check does not depend on the window
        // being open.
        if (page->isVisibleTo(form_.get())) {
            visible << page->objectName();
        }
    }
    // Comparing whole lists demands exactly one visible page. Were Hpanel2 left showing under
    // Hpanel3, the list would hold both names and the comparison would fail, naming the leftover.
    QCOMPARE(visible, QStringList{panel});
}

void TestHelpForm::startsHiddenAtContents() {
    // A second window that is not shown, because the one from init() has already been opened and
    // its pages exist.
    HelpWindow fresh;
    QVERIFY(fresh.isWindow());
    QVERIFY(!fresh.isVisible());
    // The pages cost the program's start nothing until they are needed.
    QVERIFY(fresh.findChild<QWidget*>(QStringLiteral("HPanel0")) == nullptr);
    QCOMPARE(fresh.windowTitle(), QStringLiteral("HelpForm"));
    // This has to come after the check that HPanel0 is absent: asking for the shown page yields
    // the contents page even on a window that was never opened, and a lookup made after it could
    // no longer prove that the pages are made late.
    QCOMPARE(fresh.shownPage()->objectName(), QStringLiteral("HPanel0"));
    QCOMPARE(fresh.frameGeometry().topLeft(), QPoint(87, 103));
    QCOMPARE(fresh.frameGeometry().size(), QSize(670, 433));
    // Resizable, and every page fits into the starting size.
    QVERIFY(fresh.maximumWidth() > 670 && fresh.maximumHeight() > 433);
    // The least size the window can take must not exceed the size it starts with; otherwise the
    // layout would push the window beyond 670 by 433 as soon as the pages exist.
    const QSize least = fresh.minimumSizeHint();
    QVERIFY2(least.width() <= 670 && least.height() <= 433,
             qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
}

void TestHelpForm::walkForwardThroughChain() {
    CLICK("Label2");
    EXPECT_PAGE("Hpanel1");
    // The bound i + 1 keeps the next row inside the array. With twelve topics the loop makes
    // eleven moves, the last from hpanel11 to hpanel12.
    for (size_t i = 0; i + 1 < std::size(kTopics); ++i) {
        CLICK(kTopics[i].next);
        EXPECT_PAGE(kTopics[i + 1].panel);
    }
    // The ">>" of the last page can be clicked but leads nowhere: the chain does not wrap around
    // to Overview, and the window stays open.
    CLICK("helpnext12");
    EXPECT_PAGE("hpanel12");
    QVERIFY(form_->isVisible());
}

void TestHelpForm::walkBackThroughChain() {
    CLICK("Label124");
    EXPECT_PAGE("hpanel12");
    // Counts down from 11 to 1 and reads row i - 1. The index is unsigned, so the loop has to stop
    // at i > 0; going on to 0 would make i - 1 wrap round to a huge index.
    for (size_t i = std::size(kTopics) - 1; i > 0; --i) {
        CLICK(kTopics[i].prev);
        EXPECT_PAGE(kTopics[i - 1].panel);
    }
    // Overview's "<<" shares its handler with the ">>" before Any Keyword.
    CLICK("Helpprev1");
    // Going back from the first page therefore opens the fifth topic, neither the contents page
    // nor the end of the chain.
    EXPECT_PAGE("hpanel5");
}

// One row for each topic, named after its page, so a failure tells at once which page's Contents
// button is at fault.
void TestHelpForm::contentsFromEveryTopicPage_data() {
    QTest::addColumn<QStringList>("route");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("contents");
    for (const Topic& t : kTopics) {
        QTest::newRow(t.panel) << t.route << QString::fromLatin1(t.panel)
                               << QString::fromLatin1(t.contents);
    }
}

void TestHelpForm::contentsFromEveryTopicPage() {
    QFETCH(QStringList, route);
    QFETCH(QString, panel);
    QFETCH(QString, contents);
    follow(route);
    // Confirms the route first; without it a wrong route would look like a fault of the Contents
    // button.
    EXPECT_PAGE(panel);
    CLICK(contents);
    EXPECT_PAGE("HPanel0");
    QVERIFY(form_->isVisible());
}

void TestHelpForm::closeFromEveryTopicPage_data() {
    QTest::addColumn<QStringList>("route");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("close");
    for (const Topic& t : kTopics) {
        QTest::newRow(t.panel) << t.route << QString::fromLatin1(t.panel)
                               << QString::fromLatin1(t.close);
    }
}

void TestHelpForm::closeFromEveryTopicPage() {
    QFETCH(QStringList, route);
    QFETCH(QString, panel);
    QFETCH(QString, close);
    follow(route);
    CLICK(close);
    // Close hides the window and leaves the object and its pages in place. The next check relies
    // on that: it asks the hidden window for its page and expects the one that was showing when
    // Close was pressed.
    QVERIFY(form_->isHidden());
    QCOMPARE(form_->shownPage()->objectName(), panel);
}

// The twelve entries do not map one to one onto the twelve topics: "Searching Modes" and "Simple
// Mode" both open Hpanel2, and hpanel4 has no entry.
void TestHelpForm::contentsEntries_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("panel");
    QTest::newRow("Overview") << "Label2"
                              << "Overview"
                              << "Hpanel1";
    QTest::newRow("Searching Modes") << "Label3"
                                     << "Searching Modes"
                                     << "Hpanel2";
    QTest::newRow("Simple Mode") << "Label4"
                                 << "Simple Mode"
                                 << "Hpanel2";
    QTest::newRow("Advanced Mode") << "Label5"
                                   << "Advanced Mode"
                                   << "Hpanel3";
    QTest::newRow("Any Keyword") << "Label79"
                                 << "Any Keyword"
                                 << "hpanel5";
    // The caption carries two blanks between the words, and the label's text is compared
    // literally, so the blanks must match.
    QTest::newRow("All Keywords") << "Label109"
                                  << "All  Keywords"
                                  << "hpanel6";
    QTest::newRow("Advanced") << "Label112"
                              << "Advanced"
                              << "hpanel7";
    QTest::newRow("Setup") << "Label113"
                           << "Setup"
                           << "hpanel8";
    QTest::newRow("Search") << "Label121"
                            << "Search"
                            << "hpanel9";
    QTest::newRow("Stop") << "Label122"
                          << "Stop"
                          << "Hpanel10";
    QTest::newRow("Skip") << "Label123"
                          << "Skip"
                          << "hpanel11";
    QTest::newRow("Exit") << "Label124"
                          << "Exit"
                          << "hpanel12";
}

void TestHelpForm::contentsEntries() {
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QString, panel);
    auto* label = qobject_cast<QLabel*>(control(entry));
    // Covers three mistakes at once: no such name, a name used twice, or a widget that is not a
    // label. In each case the cast gives null.
    QVERIFY(label);
    QVERIFY(control("HPanel0")->isAncestorOf(label));
    QCOMPARE(label->text(), caption);
    QVERIFY(label->font().underline());
    QVERIFY(isLinkGreen(label->palette().color(QPalette::WindowText)));
    CLICK(entry);
    EXPECT_PAGE(panel);
}

// A phrase that occurs several times on a page needs a row for each label, because every
// occurrence is a link with a name of its own. Punctuation belongs to the caption: "Advanced
// Mode." and "Advanced Mode," are different labels.
void TestHelpForm::crossReferences_data() {
    QTest::addColumn<QStringList>("route");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("panel");
    const QStringList modes{"Label3"};
    QTest::newRow("Label49") << modes << "Label49"
                             << "Any Keyword"
                             << "hpanel5";
    QTest::newRow("Label15") << modes << "Label15"
                             << "Any Keyword:"
                             << "hpanel5";
    QTest::newRow("Label51") << modes << "Label51"
                             << "All Keywords"
                             << "hpanel6";
    QTest::newRow("Label16") << modes << "Label16"
                             << "All Keywords"
                             << "hpanel6";
    QTest::newRow("Label46") << modes << "Label46"
                             << "Advanced Mode."
                             << "hpanel7";
    QTest::newRow("Label1") << modes << "Label1"
                            << "Advanced Mode."
                            << "hpanel7";
    QTest::newRow("Label54") << modes << "Label54"
                             << "Advanced Mode,"
                             << "hpanel7";
    QTest::newRow("Label17") << modes << "Label17"
                             << "Advanced Mode:"
                             << "hpanel7";
    QTest::newRow("Label92") << QStringList{"Label109"} << "Label92"
                             << "Advanced Mode."
                             << "hpanel7";
    // This link points to the page it stands on. The click must leave hpanel7 shown, neither
    // hiding it nor moving to another page.
    QTest::newRow("Label104 on its own page") << QStringList{"Label112"} << "Label104"
                                              << "Advanced Mode"
                                              << "hpanel7";
    const QStringList search{"Label121"};
    QTest::newRow("Label133") << search << "Label133"
                              << "Any Keyword,"
                              << "hpanel5";
    QTest::newRow("Label134") << search << "Label134"
                              << "All Keywords,"
                              << "hpanel6";
    QTest::newRow("Label135") << search << "Label135"
                              << "Advanced"
                              << "hpanel7";
}

void TestHelpForm::crossReferences() {
    QFETCH(QStringList, route);
    QFETCH(QString, link);
    QFETCH(QString, caption);
    QFETCH(QString, panel);
    follow(route);
    // Taken before the click, while the page holding the link is still the shown one; the
    // ownership check below would otherwise look at the link's target.
    QWidget* page = form_->shownPage();
    auto* label = qobject_cast<QLabel*>(control(link));
    QVERIFY(label);
    QVERIFY(page->isAncestorOf(label));
    QCOMPARE(label->text(), caption);
    QVERIFY(label->font().underline());
    QVERIFY(isLinkGreen(label->palette().color(QPalette::WindowText)));
    CLICK(link);
    EXPECT_PAGE(panel);
}

// Between them the rows try the three keys that activate a link: Return, Space and the keypad's
// Enter, which Qt reports as a key different from Return. The key travels as an int column and is
// cast back when it is pressed.
void TestHelpForm::linksFollowTheKeyboard_data() {
    QTest::addColumn<QStringList>("route");
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("panel");
    QTest::newRow("entry, Return")
        << QStringList{} << "Label109" << int(Qt::Key_Return) << "hpanel6";
    QTest::newRow("entry, Space") << QStringList{} << "Label4" << int(Qt::Key_Space) << "Hpanel2";
    QTest::newRow("word, Enter") << QStringList{"Label121"} << "Label133" << int(Qt::Key_Enter)
                                 << "hpanel5";
}

void TestHelpForm::linksFollowTheKeyboard() {
    QFETCH(QStringList, route);
    QFETCH(QString, link);
    QFETCH(int, key);
    QFETCH(QString, panel);
    follow(route);
    QWidget* w = control(link);
    QVERIFY(w);
    QVERIFY(w->focusPolicy() & Qt::TabFocus);
    QVERIFY(!w->accessibleName().isEmpty());
    // The spoken name collapses runs of blanks: Label109 shows "All  Keywords" with two blanks and
    // is announced as "All Keywords".
    QCOMPARE(w->accessibleName(), qobject_cast<QLabel*>(w)->text().simplified());
    // The key is sent straight to the widget, so the link need not hold the focus. That it can be
    // reached with Tab is covered by the focus policy check above.
    QTest::keyClick(w, Qt::Key(key));
    EXPECT_PAGE(panel);
}

// Words drawn like links, and pictures of buttons, that must do nothing when used. For the
// pictures the caption stays empty and goes unused.
void TestHelpForm::wordsWithoutAction_data() {
    QTest::addColumn<QStringList>("route");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Simple mode") << QStringList{"Label3"} << "SimpleModeW2"
                                 << "Simple mode";
    QTest::newRow("Simple Mode") << QStringList{"Label79"} << "SimpleModeW5"
                                 << "Simple Mode";
    QTest::newRow("Skip") << QStringList{"Label122"} << "SkipW10"
                          << "Skip";
    QTest::newRow("File") << QStringList{"Label124"} << "FileW12"
                          << "File";
    QTest::newRow("Search picture") << QStringList{"Label121"} << "StartPicture"
                                    << "";
    QTest::newRow("Research picture") << QStringList{"Label121"} << "ResearchPicture"
                                      << "";
}

void TestHelpForm::wordsWithoutAction() {
    QFETCH(QStringList, route);
    QFETCH(QString, word);
    QFETCH(QString, caption);
    follow(route);
    QWidget* page = form_->shownPage();
    QWidget* w = control(word);
    QVERIFY(w);
    QVERIFY(page->isAncestorOf(w));
    // The pictures are tool buttons, not labels, so for them the cast gives null and the checks of
    // text and colour are passed over.
    if (auto* label = qobject_cast<QLabel*>(w)) {
        QCOMPARE(label->text(), caption);
        QVERIFY(label->font().underline());
        QVERIFY(isLinkGreen(label->palette().color(QPalette::WindowText)));
    }
    // Mouse, Return and Space are all tried before looking at the result: any one of them that
    // changed the page or closed the window would show in the two checks below.
    CLICK(word);
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClick(w, Qt::Key_Space);
    EXPECT_PAGE(page->objectName());
    QVERIFY(form_->isVisible());
}

void TestHelpForm::frameCloseOnAllKeywordsThenContents() {
    CLICK("Label109");
    EXPECT_PAGE("hpanel6");
    // Closes through the platform window, as the button in the window's frame does, and not
    // through the page's own Close button. The handle exists because init() has shown the window.
    form_->windowHandle()->close();
    QVERIFY(form_->isHidden());
    QCOMPARE(form_->shownPage()->objectName(), QStringLiteral("hpanel6"));

    form_->showContents();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // Closing kept hpanel6 as the shown page, so it is showContents() that turns back to the
    // contents page. The click after it proves that the reopened window still responds.
    EXPECT_PAGE("HPanel0");
    CLICK("Label2");
    EXPECT_PAGE("Hpanel1");
}

// Asking for the contents while the window is open on the last page must turn that same window
// back, without a close in between.
void TestHelpForm::contentsAgainWhileOpen() {
    CLICK("Label124");
    EXPECT_PAGE("hpanel12");
    form_->showContents();
    QVERIFY(form_->isVisible());
    EXPECT_PAGE("HPanel0");
}

void TestHelpForm::headingsAndCaptions_data() {
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("buttons");  // Contents, <<, >>, Close
    for (const Topic& t : kTopics) {
        QTest::newRow(t.panel) << QString::fromLatin1(t.panel) << QString::fromLatin1(t.heading)
                               << QStringList{t.contents, t.prev, t.next, t.close};
    }
    // The empty list is a check of its own: the contents page must have no push buttons at all.
    QTest::newRow("HPanel0") << "HPanel0"
                             << "Table of Contents" << QStringList{};
}

void TestHelpForm::headingsAndCaptions() {
    QFETCH(QString, panel);
    QFETCH(QString, heading);
    QFETCH(QStringList, buttons);
    // Found by name without paging there, since these checks read properties that do not depend on
    // the page being visible.
    QWidget* page = control(panel);
    QVERIFY(page);
    auto* head = qobject_cast<QLabel*>(control(panel + "Head"));
    QVERIFY(head);
    QVERIFY(page->isAncestorOf(head));
    QCOMPARE(head->text(), heading);
    QVERIFY(head->font().bold());
    // pixelSize() gives -1 for a font whose size was set in points, so this also requires the
    // heading's size to be set in pixels.
    QCOMPARE(head->font().pixelSize(), 24);
    QCOMPARE(head->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    const QList<QPushButton*> onPage = page->findChildren<QPushButton*>();
    // The count catches a surplus button, which the loop below would miss because it looks up
    // expected names only. The pictures on the Search page are tool buttons and do not count as
    // push buttons.
    QCOMPARE(onPage.size(), buttons.size());
    // Same order as the button names in the data rows: the i-th name must carry the i-th caption.
    const QStringList captions{"Contents", "<<", ">>", "Close"};
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        auto* b = qobject_cast<QPushButton*>(control(buttons[i]));
        QVERIFY2(b, qPrintable(buttons[i]));
        QVERIFY(page->isAncestorOf(b));
        QCOMPARE(b->text(), captions[i]);
    }
    if (panel == "HPanel0") {
        auto* version = qobject_cast<QLabel*>(control("HPanel0Version"));
        QVERIFY(version);
        QCOMPARE(version->text(), QStringLiteral("Skimora Version 1.0"));
    }
}

// Guards what the other tests stand on: control() returns null for a name that occurs twice, so a
// duplicate would surface elsewhere as a confusing lookup failure. Here it is reported by name.
void TestHelpForm::namesAreUniqueAndComplete() {
    QSet<QString> seen;
    for (QObject* o : form_->findChildren<QObject*>()) {
        const QString name = o->objectName();
        // Unnamed objects cannot clash, and names beginning with "qt_" belong to Qt's own inner
        // widgets, such as the viewport of a scroll area, which repeat from page to page.
        if (name.isEmpty() || name.startsWith("qt_")) {
            continue;
        }
        QVERIFY2(!seen.contains(name), qPrintable("twice: " + name));
        seen.insert(name);
    }
    // The twenty-five link names; the loops below add thirteen pages and four buttons for each of
    // twelve topics, so 25 + 13 + 48 = 86 names have to be present.
    QStringList described{"Label2",   "Label3",   "Label4",   "Label5",   "Label79",
                          "Label109", "Label112", "Label113", "Label121", "Label122",
                          "Label123", "Label124", "Label49",  "Label15",  "Label51",
                          "Label16",  "Label46",  "Label1",   "Label54",  "Label17",
                          "Label92",  "Label104", "Label133", "Label134", "Label135"};
    for (const char* p : kPanels) {
        described << p;
    }
    for (const Topic& t : kTopics) {
        described << t.contents << t.prev << t.next << t.close;
    }
    for (const QString& name : described) {
        QVERIFY2(seen.contains(name), qPrintable("missing: " + name));
    }
}

void TestHelpForm::pagesFollowTheWindowSize() {
    CLICK("Label3");
    QWidget* page = form_->shownPage();
    auto* box = page->findChild<QScrollArea*>();
    QVERIFY(box);
    // Measured before resizing, because the check is on growth: the 200 pixels added to the window
    // must go to the box in full, with the margins around it unchanged.
    const int before = box->width();
    form_->resize(form_->width() + 200, form_->height() + 100);
    // Layouts may settle only once events are processed, so the comparison is retried for a while
    // instead of being made once.
    QTRY_COMPARE(page->geometry(), form_->rect());
    QTRY_COMPARE(box->width(), before + 200);
    // Another page shown after the resize fills the window too.
    CLICK("Helpnext2");
    QTRY_COMPARE(form_->shownPage()->geometry(), form_->rect());
}

void TestHelpForm::tabPicturesShownUnscaledFromTopLeft() {
    // A picture far larger than its box, with a marked top-left corner.
    auto picture = [](QColor body) {
        // The picture is 500 by 400 with a red corner of 60 by 60. The sizes are chosen so that
        // the probed points give scaling or shifting away: halved, the corner would end at 30 and
        // (50, 50) would show the body colour; doubled, it would reach 120 and (100, 100) would be
        // red.
        QImage image(500, 400, QImage::Format_RGB32);
        image.fill(body);
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                image.setPixelColor(x, y, Qt::red);
            }
        }
        return QPixmap::fromImage(image);
    };
    struct Box {
        const char* entry;
        const char* name;
        QColor body;
        const char* contents;
    };
    // Three different body colours tell the arguments apart: swapping two of them in
    // setTabPictures() would put the wrong colour in a box.
    const Box boxes[] = {{"Label79", "SearchTabPicture5", Qt::green, "Button3"},
                         {"Label109", "SearchTabPicture6", Qt::yellow, "Button12"},
                         {"Label112", "AdvancedTabPicture7", Qt::blue, "Button16"}};
    for (const Box& b : boxes) {
        auto* box = qobject_cast<HelpPicture*>(control(b.name));
        QVERIFY2(box, b.name);
        // Before the pictures are handed in the boxes exist but hold nothing, so what is seen
        // later must come from the call below.
        QVERIFY(box->picture().isNull());
    }
    form_->setTabPictures(picture(Qt::green), picture(Qt::yellow), picture(Qt::blue));
    for (const Box& b : boxes) {
        CLICK(b.entry);
        auto* box = qobject_cast<HelpPicture*>(control(b.name));
        QVERIFY(box->isVisible());
        const QImage shown = box->grab().toImage();
        const QRect inside = box->contentsRect();
        // The grabbed image is measured in device pixels, while the box's rectangle is in logical
        // ones. At a ratio of 2, the logical point (50, 50) lies at pixel (100, 100); without the
        // factor the probes would miss on a scaled display.
        const qreal ratio = shown.devicePixelRatio();
        auto at = [&](int x, int y) {
            return shown.pixelColor(QPoint(inside.x() + x, inside.y() + y) * ratio);
        };
        QCOMPARE(at(50, 50), QColor(Qt::red));
        QCOMPARE(at(100, 100), b.body);
        // A point close to the bottom right corner: the picture must reach the far edge of the
        // box, with no empty strip left.
        QCOMPARE(at(inside.width() - 2, inside.height() - 2), b.body);
        // Back to the contents page, because the next round clicks an entry there and click()
        // refuses controls that are not visible.
        CLICK(b.contents);
    }
}

void TestHelpForm::buttonPicturesTakeTheMainWindowIcons() {
    QPixmap a(22, 18);
    a.fill(Qt::darkCyan);
    QPixmap b(22, 18);
    b.fill(Qt::darkMagenta);
    const QIcon search(a);
    const QIcon research(b);
    form_->setButtonPictures(search, research);
    CLICK("Label121");
    auto* s = qobject_cast<QToolButton*>(control("StartPicture"));
    auto* r = qobject_cast<QToolButton*>(control("ResearchPicture"));
    QVERIFY(s && r);
    // Copies of a QIcon share one cache key, so equal keys show that the button holds the very
    // icon handed in and not another that merely looks alike.
    QCOMPARE(s->icon().cacheKey(), search.cacheKey());
    QCOMPARE(r->icon().cacheKey(), research.cacheKey());
}

// On the desktop's accessibility bus a window role is a frame or a dialog, announced by its
// caption; a plain widget's "client" role would be a mere filler.
void TestHelpForm::screenReadersSeeAWindow() {
    // The role and the name must hold for the hidden window as well; the only thing expected to
    // change is the invisible state.
    for (bool shown : {true, false}) {
        form_->setVisible(shown);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(form_.get());
        QVERIFY(iface);
        QVERIFY2(iface->role() == QAccessible::Window || iface->role() == QAccessible::Dialog,
                 qPrintable(QString::number(iface->role(), 16)));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("HelpForm"));
        QCOMPARE(iface->state().invisible, !shown);
        QVERIFY(!iface->state().modal);
        QVERIFY(iface->childCount() > 0);  // its pages are reached through it
    }
    // A window made later is seen the same way.
    HelpWindow another;
    // Asking for the accessible object of a window that was never opened must work, and must not
    // bring the window onto the screen.
    QCOMPARE(QAccessible::queryAccessibleInterface(&another)->role(), QAccessible::Window);
    QVERIFY(!another.isVisible());
}

void TestHelpForm::escapeClosesTheWindow_data() {
    QTest::addColumn<QStringList>("route");
    QTest::addColumn<QString>("focused");
    QTest::newRow("contents page, on an entry") << QStringList{} << "Label5";
    QTest::newRow("topic page, on a button") << QStringList{"Label3"} << "Helpnext2";
    QTest::newRow("topic page, on a link") << QStringList{"Label121"} << "Label134";
}

void TestHelpForm::escapeClosesTheWindow() {
    QFETCH(QStringList, route);
    QFETCH(QString, focused);
    follow(route);
    const QString page = form_->shownPage()->objectName();
    // Focus becomes real only in an active window; until then setFocus() merely notes which widget
    // is to have it.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QWidget* w = control(focused);
    w->setFocus(Qt::TabFocusReason);
    // Sent to the focused control rather than to the window, so the test also shows that an entry,
    // a button or a link lets Escape through instead of swallowing it.
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(form_->isHidden());
    QCOMPARE(form_->shownPage()->objectName(), page);  // as Close leaves it
}

// Paging with the keyboard: the focus stays on the button pressed, on the new page, so that the
// next press goes on the same way; where that button is not enabled, its twin takes the focus.
void TestHelpForm::pagingKeepsTheFocusOnItsButton_data() {
    QTest::addColumn<QStringList>("route");
    // An empty string means no new focus: the key goes to whatever holds the focus after the press
    // before it. With {"HelpNext1", ""} the first press leads from Hpanel1 to Hpanel2, the second
    // from there to Hpanel3.
    QTest::addColumn<QStringList>("presses");  // each pressed with Space where the focus is
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("disabled");  // a button made unavailable first, if any
    QTest::newRow(">> twice from Overview")
        << QStringList{"Label2"} << QStringList{"HelpNext1", ""} << "Hpanel3"
        << "helpnext3"
        << "";
    QTest::newRow("<< twice from Exit")
        << QStringList{"Label124"} << QStringList{"helpprev12", ""} << "Hpanel10"
        << "helpprev10"
        << "";
    QTest::newRow("<< on Overview to Any Keyword")
        << QStringList{"Label2"} << QStringList{"Helpprev1"} << "hpanel5"
        << "helpprev5"
        << "";
    // With helpnext12 disabled the focus cannot stay on a ">>" button, so helpprev12 on the same
    // page is expected to take it.
    QTest::newRow(">> onto a page whose >> is not available")
        << QStringList{"Label123"} << QStringList{"helpnext11"} << "hpanel12"
        << "helpprev12"
        << "helpnext12";
    QTest::newRow(">> on Exit leads nowhere and keeps the focus")
        << QStringList{"Label124"} << QStringList{"helpnext12"} << "hpanel12"
        << "helpnext12"
        << "";
}

void TestHelpForm::pagingKeepsTheFocusOnItsButton() {
    QFETCH(QStringList, route);
    QFETCH(QStringList, presses);
    QFETCH(QString, page);
    QFETCH(QString, focused);
    QFETCH(QString, disabled);
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    if (!disabled.isEmpty()) {
        // Done before any paging, since the choice of button is made on arrival at the page. The
        // button can be found although its page is hidden, because init() has opened the window
        // and so had the pages made.
        control(disabled)->setEnabled(false);
    }
    follow(route);
    for (const QString& button : presses) {
        if (!button.isEmpty()) {
            control(button)->setFocus(Qt::TabFocusReason);
        }
        // Read afresh for each press. If paging lost the focus or left it on the page just hidden,
        // the second press would go to the wrong place or find no widget at all.
        QWidget* at = QApplication::focusWidget();
        QVERIFY(at);
        QTest::keyClick(at, Qt::Key_Space);
    }
    EXPECT_PAGE(page);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
}

void TestHelpForm::tabOrderComesBackToItsStart_data() {
    QTest::addColumn<QStringList>("route");
    // The full round in order, each stop once. On topic pages the four buttons come ahead of the
    // links in the text.
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("contents") << QStringList{}
                              << QStringList{"Label2",   "Label3",   "Label4",   "Label5",
                                             "Label79",  "Label109", "Label112", "Label113",
                                             "Label121", "Label122", "Label123", "Label124"};
    QTest::newRow("Overview, no links")
        << QStringList{"Label2"} << QStringList{"Hcontentsb", "Helpprev1", "HelpNext1", "Button8"};
    QTest::newRow("Search, three links")
        << QStringList{"Label121"} << QStringList{"Button17", "helpprev9", "helpnext9", "Button21",
                                                  "Label133", "Label134",  "Label135"};
}

void TestHelpForm::tabOrderComesBackToItsStart() {
    QFETCH(QStringList, route);
    QFETCH(QStringList, stops);
    follow(route);
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QWidget* start = control(stops.first());
    start->setFocus(Qt::TabFocusReason);
    QStringList walked{start->objectName()};
    // The limit of 40 ends a walk that never returns to its start; the longest round expected here
    // has twelve stops. Such a walk leaves too many names in the list and fails the comparison
    // below.
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        QVERIFY(now);
        // Checked before the name is added, so the start appears once, at the head of the list,
        // and not again at its end.
        if (now == start) {
            break;
        }
        walked << now->objectName();
    }
    QCOMPARE(walked, stops);
}

// The box of a page is a stop of the Tab order only where it has something to scroll; then it is
// named after its page.
void TestHelpForm::boxTakesTheFocusOnlyWhenItScrolls() {
    CLICK("Label2");
    auto* box = form_->shownPage()->findChild<HelpTextBox*>();
    QVERIFY(box);
    QCOMPARE(box->focusPolicy(), Qt::NoFocus);
    // Shrinks the window to its least height, where the Overview text no longer fits its box and
    // the box has to scroll. Without a Tab stop a keyboard user could not reach the hidden lines.
    form_->resize(form_->width(), form_->minimumSizeHint().height());
    QTRY_VERIFY(box->focusPolicy() & Qt::TabFocus);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Overview"));
    QCOMPARE(iface->role(), QAccessible::Pane);
    // Growing the window again must take the stop away: the focus policy follows the current size
    // and is not fixed the first time the box scrolls.
    form_->resize(form_->width() + 400, 900);
    QTRY_COMPARE(box->focusPolicy(), Qt::NoFocus);
}

void TestHelpForm::headingsAreHeadings_data() {
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("text");
    QTest::newRow("contents") << "HPanel0Head"
                              << "Table of Contents";
    for (const Topic& t : kTopics) {
        QTest::newRow(t.panel) << QString::fromLatin1(t.panel) + QStringLiteral("Head")
                               << QString::fromLatin1(t.heading);
    }
}

void TestHelpForm::headingsAreHeadings() {
    QFETCH(QString, heading);
    QFETCH(QString, text);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control(heading));
    QCOMPARE(iface->role(), QAccessible::Heading);
    QCOMPARE(iface->text(QAccessible::Name), text);
    // Its page is a page named by it, without the doubled blanks: the place a screen reader
    // names when the focus comes to any of the page's controls.
    QAccessibleInterface* page = iface->parent();
    // Climbs through whatever containers lie between the heading and its page, so the test does
    // not depend on how deep the heading sits. If no page is found the loop ends with null and the
    // next check fails.
    while (page && page->role() != QAccessible::PropertyPage) {
        page = page->parent();
    }
    QVERIFY(page);
    QCOMPARE(page->object()->objectName() + QStringLiteral("Head"), heading);
    QCOMPARE(page->text(QAccessible::Name), text.simplified());
    // Two steps up from the page stands the help window, so there is exactly one level between
    // them in the accessible tree.
    QCOMPARE(page->parent()->parent()->object(), static_cast<QObject*>(form_.get()));
    // The version line under the contents' heading looks like one but is none.
    QCOMPARE(QAccessible::queryAccessibleInterface(control("HPanel0Version"))->role(),
             QAccessible::StaticText);
    QCOMPARE(QAccessible::queryAccessibleInterface(form_.get())->text(QAccessible::Description),
             QStringLiteral("Skimora help: a short manual in pages"));
}

// A paragraph of a page reads as its sentences, whole, over the lines it is laid out in; its
// links and pictures are its parts, the words that only look like links are text.
void TestHelpForm::paragraphsReadAsSentences_data() {
    QTest::addColumn<QStringList>("route");
    // With a page name here the test takes the first paragraph found on that page, which serves
    // paragraphs that contain no control to name.
    QTest::addColumn<QString>("inside");  // a control in the paragraph, or the page for its first
    QTest::addColumn<QString>("sentences");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("Overview, over two lines")
        << QStringList{"Label2"} << "Hpanel1"
        << "Skimora is a meta-search tool: it sends your search to several web search engines at "
           "once and gathers what they find into one list. With Skimora you can"
        << QStringList{};
    QTest::newRow("links inside")
        << QStringList{"Label3"} << "Label46"
        << "Skimora searches in one of two basic modes: the Simple mode and the Advanced Mode."
        << QStringList{"Label46"};
    QTest::newRow("links over lines")
        << QStringList{"Label3"} << "Label49"
        << "The Simple mode has two options, Any Keyword and All Keywords: Any Keyword: finds the "
           "documents that contain one or more of your keywords. With All Keywords you get only "
           "the documents that contain all of your keywords."
        << QStringList{"Label49", "Label51", "Label15", "Label16"};
    QTest::newRow("steps with a picture")
        << QStringList{"Label121"} << "StartPicture"
        << "To start a search: 1. Choose Any Keyword, All Keywords, or Advanced on the \"Search\" "
           "tab. 2. Tick the "
           "engines you want, or \"All Engines\", on the \"Advanced\" tab. 3. Type your "
           "keywords into the Search box, or, for Advanced, a search into each engine's box. 4. "
           "Press Search"
        << QStringList{"Label133", "Label134", "Label135", "StartPicture"};
}

void TestHelpForm::paragraphsReadAsSentences() {
    QFETCH(QStringList, route);
    QFETCH(QString, inside);
    QFETCH(QString, sentences);
    QFETCH(QStringList, parts);
    follow(route);
    QWidget* in = control(inside);
    QVERIFY(in);
    auto* paragraph = qobject_cast<HelpParagraph*>(in->parentWidget());
    // The parent of a control within a paragraph is the paragraph itself. The parent of a page is
    // not one, so the cast gives null and the search goes down into the page instead.
    if (!paragraph) {
        paragraph = in->findChild<HelpParagraph*>();
    }
    QVERIFY(paragraph);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(paragraph);
    QCOMPARE(iface->role(), QAccessible::Paragraph);
    QCOMPARE(iface->text(QAccessible::Name), sentences);
    QStringList found;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* part = iface->child(i);
        found << part->object()->objectName();
        // Position and child must agree in both directions, and the check after it asks for the
        // way back to the parent; assistive tools move about the tree by all three.
        QCOMPARE(iface->indexOfChild(part), i);
        QCOMPARE(part->parent()->object(), static_cast<QObject*>(paragraph));
        // A word that only looks like a link must not appear as a child; its text is still part of
        // the sentence compared above.
        QVERIFY(part->role() == QAccessible::Link || part->role() == QAccessible::Graphic);
    }
    QCOMPARE(found, parts);
}

// The overview's point on the engines tells their number and names each, in turn order, over
// lines no wider than the page's others.
void TestHelpForm::overviewNamesEveryEngineOfTheTable() {
    CLICK("Label2");
    QStringList names;
    for (const EngineRow& row : kEngineTable) {
        names << QString::fromLatin1(row.gridName.data(), qsizetype(row.gridName.size()));
    }
    // Taken off the list so that it can be joined with "and": three names A, B and C give "A, B
    // and C;". Both the names and the number in words come from the engine table, so adding an
    // engine changes the expected text without an edit here.
    const QString last = names.takeLast();
    const QString point = QStringLiteral("•  search up to ") +
                          QString::fromStdString(engineCountInWords()) +
                          " popular engines at once: " + names.join(", ") + " and " + last + ";";
    QStringList lines;
    for (QLabel* label : control("Hpanel1")->findChildren<QLabel*>()) {
        lines << label->text();
    }
    // Searching a string list by pattern requires the whole string to match, hence the trailing
    // ".*"; without it the line would not be found.
    const qsizetype first = lines.indexOf(QRegularExpression("^•  search up to .*"));
    QVERIFY(first >= 0);
    QString shown = lines[first];
    // The lines that follow on are indented (by blanks that keep their width).
    const QString indent(4, QChar(0x00A0));
    // Collects the point's further lines and stops at the first one without the indent, which
    // belongs to the next point. This relies on the labels being listed in the order of the lines.
    for (qsizetype i = first + 1; i < lines.size() && lines[i].startsWith(indent); ++i) {
        QVERIFY2(lines[i].size() <= 84, qPrintable(lines[i]));
        // trimmed() removes no-break spaces too, so the indent disappears and one ordinary blank
        // takes the place of the line break.
        shown += " " + lines[i].trimmed();
    }
    QCOMPARE(shown, point);
    QVERIFY(lines[first].size() <= 84);
}

void TestHelpForm::linksAreLinksToAssistiveTools_data() {
    QTest::addColumn<QStringList>("route");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("panel");  // where its press leads, or "" for a word without action
    QTest::newRow("contents entry") << QStringList{} << "Label109"
                                    << "hpanel6";
    QTest::newRow("cross-reference") << QStringList{"Label121"} << "Label133"
                                     << "hpanel5";
    QTest::newRow("word without action") << QStringList{"Label122"} << "SkipW10"
                                         << "";
}

void TestHelpForm::linksAreLinksToAssistiveTools() {
    QFETCH(QStringList, route);
    QFETCH(QString, link);
    QFETCH(QString, panel);
    follow(route);
    auto* label = qobject_cast<QLabel*>(control(link));
    QVERIFY(label);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label);
    QCOMPARE(iface->text(QAccessible::Name), label->text().simplified());
    if (panel.isEmpty()) {
        // A word without action is plain text to a screen reader and cannot take the focus;
        // announcing it as a link would promise a press that does nothing.
        QCOMPARE(iface->role(), QAccessible::StaticText);
        QVERIFY(!iface->state().focusable);
        return;
    }
    QCOMPARE(iface->role(), QAccessible::Link);
    QVERIFY(iface->state().focusable);
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    // Presses the link through the accessibility interface alone, with no mouse or key event, and
    // must arrive at the same page as a click does.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_PAGE(panel);
}

// A user who emptied the proxy boxes learns what the installed default was.
void TestHelpForm::setupTellsTheWayBackToTheStandIn() {
    CLICK("Label113");
    expectPage("hpanel8");
    QStringList lines;
    for (const QLabel* label : control("hpanel8")->findChildren<QLabel*>()) {
        lines << label->text();
    }
    // Joins the page's labels and collapses the blanks, so the sentence is found wherever its
    // lines are broken. Its wording stays fixed, though: a change to the installed host or port
    // means changing both the manual's text and this test.
    const QString page = lines.join(' ').simplified();
    QVERIFY2(page.contains("The installed default, Proxy Host 127.0.0.1 with Proxy Port 28461, is "
                           "the engine stand-in that comes with Skimora: type those two back to "
                           "return to it."),
             qPrintable(page));
}

// This main creates a full QApplication, which the widgets, the focus queries and the simulated
// clicks of these tests need.
QTEST_MAIN(TestHelpForm)
#include "tst_helpwindow.moc"
