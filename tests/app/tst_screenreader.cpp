// The main window as assistive tools see it through Qt's accessibility: links are links, the
// status line is the status bar and is announced at a pace a listener can follow, labels name
// what they label, and every control that takes the focus has a name.
#include <QAccessible>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTest>

#include "AccessChecks.h"
#include "AnnouncedLabel.h"
#include "EncodeUrl.h"
#include "MakerPages.h"
#include "ProgramAccessibility.h"
#include "support/UrlCatcher.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

namespace {

QAccessibleInterface* accessible(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

// What a label's screen reader is told, with the label's accessible name at that moment and
// when. (Offscreen, Qt has no accessibility bridge to report its events to; a label announces a
// text by setting it as its accessible name, which Qt reports to the bridge as a name change.)
struct Announcement {
    QString name;
    qint64 at;
};

class Listener : public QObject {
public:
    explicit Listener(const QList<QLabel*>& labels) {
        timer.start();
        for (QLabel* label : labels) {
            auto* announced = static_cast<AnnouncedLabel*>(label);
            connect(announced, &AnnouncedLabel::announced, this, [this, label] {
                told[label] << Announcement{accessible(label)->text(QAccessible::Name),
                                            timer.elapsed()};
                QCOMPARE(label->accessibleName(), label->text());
            });
        }
    }
    QList<Announcement> of(QObject* o) const { return told.value(o); }

    QHash<QObject*, QList<Announcement>> told;
    QElapsedTimer timer;
};

std::string excitePage(int page, int rows) {
    std::string text = "<small><a href=/search.gw?layout=about&num=1000&x>\n<b>by Web site</a>\n";
    for (int i = 0; i < rows; ++i) {
        const std::string a =
            "http://p" + std::to_string(page) + "r" + std::to_string(i) + ".example/";
        text += "<a href=\"" + a + "\">" + a + "</A>\n";
    }
    return text;
}

}  // namespace

class TestScreenReader : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void linksAreLinks_data();
    void linksAreLinks();
    void promotionPanelIsAGroupNotAWindow();
    void statusLineIsTheStatusBar();
    void runIsAnnouncedAtAPaceAndItsEndAlways();
    void quietStatusChangeIsAnnouncedAtOnce();
    void countIsLabelledByItsCaption();
    void searchBoxKeepsItsNameWhateverIsTyped();
    void searchBoxShowsItsListOfEntries_data();
    void searchBoxShowsItsListOfEntries();
    void shownTabIsSelected_data();
    void shownTabIsSelected();
    void everyFocusStopIsNamed_data();
    void everyFocusStopIsNamed();
    void failureSignIsAnAlert();
};

void TestScreenReader::initTestCase() {
    useProgramAccessibility();  // as the program runs
}

void TestScreenReader::linksAreLinks_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("labelledBy");  // the caption that labels it, if any
    const QString home = QString::fromLatin1(MakerPages::home);
    const QString download = QString::fromLatin1(MakerPages::download);
    const QString ecard = QString::fromLatin1(MakerPages::ecard);
    QTest::newRow("headline") << "Label3"
                              << "Send Someone a FREE Rose" << home << "";
    QTest::newRow("Click Here") << "Label4"
                                << "Click Here" << home << "";
    QTest::newRow("rose") << "Image1"
                          << "Send Someone a FREE Rose" << ecard << "";
    QTest::newRow("home page") << "Label15" << home << home << "Search Engine";
    QTest::newRow("download page") << "Label17" << download << download << "Download Page";
    QTest::newRow("e-card page") << "Label19" << ecard << ecard << "Free Roses";
}

void TestScreenReader::linksAreLinks() {
    QFETCH(QString, link);
    QFETCH(QString, name);
    QFETCH(QString, opens);
    QFETCH(QString, labelledBy);
    WindowFixture f;
    UrlCatcher catcher;
    QAccessibleInterface* iface = accessible(f.find<QWidget>(link.toLatin1().constData()));
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Link);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QVERIFY(iface->state().focusable);
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(opens)});
    if (!labelledBy.isEmpty()) {
        QStringList labels;
        for (const auto& [label, relation] : iface->relations(QAccessible::Label)) {
            labels << label->text(QAccessible::Name);
        }
        QCOMPARE(labels, QStringList{labelledBy});
    }
    QVERIFY(f.errors.isEmpty());
}

// A frame is a window to the desktop's bus: the panel is a group, named by what its click
// opens, and its press action does what its click does.
void TestScreenReader::promotionPanelIsAGroupNotAWindow() {
    WindowFixture f;
    UrlCatcher catcher;
    QAccessibleInterface* panel = accessible(f.find<QWidget>("Panel1"));
    QCOMPARE(panel->role(), QAccessible::Grouping);
    QCOMPARE(panel->text(QAccessible::Name), QStringLiteral("Free Roses"));
    QVERIFY(!panel->state().focusable);
    QCOMPARE(panel->childCount(), 3);
    panel->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(QString::fromLatin1(MakerPages::ecard))});
}

void TestScreenReader::statusLineIsTheStatusBar() {
    WindowFixture f;
    QLabel* status = f.label("ProgL");
    QAccessibleInterface* iface = accessible(status);
    QCOMPARE(iface->role(), QAccessible::StatusBar);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Ready"));
    QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Status"));
    // The name is what the line shows now, announced or not yet.
    static_cast<AnnouncedLabel*>(status)->showText(QStringLiteral("[Loading] Lycos"));
    static_cast<AnnouncedLabel*>(status)->showText(QStringLiteral("[Status]: "));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("[Status]: "));
    QCOMPARE(status->text(), QStringLiteral("[Status]: "));
    // Shown and named as the characters it holds, whatever they look like.
    QCOMPARE(status->textFormat(), Qt::PlainText);
    static_cast<AnnouncedLabel*>(status)->showText(QStringLiteral("[Loading] <b>Lycos</b>"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("[Loading] <b>Lycos</b>"));
}

// A run against a fast server changes the status and the count many times a second. The window
// shows every text at once; a screen reader is told at most every AnnouncePeriod, and always of
// the last text.
void TestScreenReader::runIsAnnouncedAtAPaceAndItsEndAlways() {
    WindowFixture f;
    f.check("WEngExcC")->click();
    f.combo()->setEditText(QStringLiteral("fish"));
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QLabel* status = f.label("ProgL");
    QLabel* count = f.label("ECount");
    int page = 0;
    f.http.pageFor = [&](const std::string&) { return excitePage(page++, 10); };
    QStringList shownDuringFetch;
    f.http.duringFetch = [&](const std::string&) {
        shownDuringFetch << status->text();  // the text is never held back
        QTest::qWait(15);                    // a page a little slower than nothing
    };
    QTest::qWait(2 * AnnouncedLabel::kAnnouncePeriodMs);  // the window's own start is past
    Listener listener({status, count});
    f.form->onSearchClicked();
    const qint64 runTook = listener.timer.elapsed();
    QCOMPARE(status->text(), QStringLiteral("[FINISHED]"));
    QVERIFY2(page >= 15, qPrintable(QString::number(page)));
    for (const QString& shown : shownDuringFetch) {
        QCOMPARE(shown, QStringLiteral("[Loading] Excite"));
    }
    // The end is told, within one period.
    QTRY_VERIFY_WITH_TIMEOUT(!listener.of(status).isEmpty() &&
                                 listener.of(status).last().name == QLatin1String("[FINISHED]"),
                             4 * AnnouncedLabel::kAnnouncePeriodMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        !listener.of(count).isEmpty() && listener.of(count).last().name == count->text(),
        4 * AnnouncedLabel::kAnnouncePeriodMs);
    QTest::qWait(AnnouncedLabel::kAnnouncePeriodMs + 100);
    for (QObject* label : {static_cast<QObject*>(status), static_cast<QObject*>(count)}) {
        const QList<Announcement> told = listener.of(label);
        const qint64 span = told.last().at - told.first().at;
        QVERIFY2(told.size() <= span / (AnnouncedLabel::kAnnouncePeriodMs - 20) + 1,
                 qPrintable(QStringLiteral("%1 announcements in %2 ms of a %3 ms run")
                                .arg(told.size())
                                .arg(span)
                                .arg(runTook)));
        for (qsizetype i = 1; i < told.size(); ++i) {
            QVERIFY(told[i].at - told[i - 1].at >= AnnouncedLabel::kAnnouncePeriodMs - 20);
        }
    }
    // Far fewer than the texts shown: three status texts a page, and the count.
    QVERIFY(listener.of(status).size() < page);
}

void TestScreenReader::quietStatusChangeIsAnnouncedAtOnce() {
    WindowFixture f;
    QTest::qWait(AnnouncedLabel::kAnnouncePeriodMs + 50);
    auto* status = static_cast<AnnouncedLabel*>(f.label("ProgL"));
    Listener listener({status});
    status->showText(QStringLiteral("Stopped!!"));
    QCOMPARE(listener.of(status).size(), 1);
    QCOMPARE(listener.of(status).first().name, QStringLiteral("Stopped!!"));
    // The same text again tells nothing new.
    QTest::qWait(AnnouncedLabel::kAnnouncePeriodMs + 50);
    status->showText(QStringLiteral("Stopped!!"));
    QTest::qWait(AnnouncedLabel::kAnnouncePeriodMs + 50);
    QCOMPARE(listener.of(status).size(), 1);
}

void TestScreenReader::countIsLabelledByItsCaption() {
    WindowFixture f;
    QAccessibleInterface* count = accessible(f.label("ECount"));
    QAccessibleInterface* caption = accessible(f.label("Label13"));
    const auto labels = count->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), static_cast<QObject*>(f.label("Label13")));
    QCOMPARE(caption->text(QAccessible::Name), QStringLiteral("Count:"));
    const auto labelled = caption->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->object(), static_cast<QObject*>(f.label("ECount")));
    QCOMPARE(count->text(QAccessible::Name), QStringLiteral("[0]"));
}

void TestScreenReader::searchBoxKeepsItsNameWhateverIsTyped() {
    WindowFixture f;
    f.form->show();
    QAccessibleInterface* box = accessible(f.combo());
    QCOMPARE(box->role(), QAccessible::ComboBox);
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Search"));
    QTest::keyClicks(f.combo(), QStringLiteral("fish and chips"));
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Search"));
    QCOMPARE(box->text(QAccessible::Value), QStringLiteral("fish and chips"));
    QVERIFY(box->state().editable);
    QVERIFY(box->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
}

// The search box holds, as every combo box does, the list of its entries (the addresses of the
// searches made), opened or not, and the text field; each entry's parent is that list.
void TestScreenReader::searchBoxShowsItsListOfEntries_data() {
    QTest::addColumn<bool>("opened");
    QTest::newRow("closed") << false;
    QTest::newRow("opened") << true;
}

void TestScreenReader::searchBoxShowsItsListOfEntries() {
    QFETCH(bool, opened);
    WindowFixture f;
    f.check("WEngYahooC")->click();
    f.combo()->setEditText(QStringLiteral("fish"));
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.form->onSearchClicked();
    QCOMPARE(f.combo()->count(), 11);  // one address per page asked for
    if (opened) {
        f.combo()->showPopup();
        QTRY_VERIFY(f.combo()->view()->isVisible());
    }
    QAccessibleInterface* box = accessible(f.combo());
    QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Search"));
    QCOMPARE(box->text(QAccessible::Value), QStringLiteral("fish"));
    QCOMPARE(box->state().expanded, opened);
    QCOMPARE(box->childCount(), 2);
    QAccessibleInterface* list = box->child(0);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->parent(), box);
    QCOMPARE(box->indexOfChild(list), 0);
    QCOMPARE(list->childCount(), f.combo()->count());
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* entry = list->child(i);
        QCOMPARE(entry->role(), QAccessible::ListItem);
        QCOMPARE(entry->text(QAccessible::Name), f.combo()->itemText(i));
        QCOMPARE(entry->parent(), list);
    }
    QAccessibleInterface* field = box->child(1);
    QCOMPARE(field->role(), QAccessible::EditableText);
    QCOMPARE(field->object(), static_cast<QObject*>(f.combo()->lineEdit()));
    QCOMPARE(field->parent(), box);
    QCOMPARE(box->indexOfChild(field), 1);
    QCOMPARE(box->focusChild(), field);  // typing goes into the text field
    // Its menu action opens and closes the list.
    box->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_COMPARE(f.combo()->view()->isVisible(), !opened);
    f.combo()->hidePopup();
}

// The tab of the shown page is the selected one, and only it, whichever page is shown; each tab
// is named by its caption, and its press action shows its page.
void TestScreenReader::shownTabIsSelected_data() {
    QTest::addColumn<int>("page");
    for (int page = 0; page < 4; ++page) {
        QTest::addRow("page %d", page) << page;
    }
}

void TestScreenReader::shownTabIsSelected() {
    QFETCH(int, page);
    WindowFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.tabs()->setCurrentIndex(page);
    QAccessibleInterface* bar = accessible(f.tabs()->tabBar());
    QCOMPARE(bar->role(), QAccessible::PageTabList);
    QVERIFY(bar->childCount() >= 4);
    const QStringList names{"Search", "Advanced", "Setup", "About"};
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* tab = bar->child(i);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), names[i]);
        QCOMPARE(tab->parent(), bar);
        QCOMPARE(bar->indexOfChild(tab), i);
        QVERIFY(tab->state().selectable);
        QCOMPARE(tab->state().selected, i == page);
        QVERIFY(tab->rect().intersects(
            QRect(f.tabs()->tabBar()->mapToGlobal(QPoint(0, 0)), f.tabs()->tabBar()->size())));
    }
    QCOMPARE(bar->text(QAccessible::Name), names[page]);
    const int other = (page + 1) % 4;
    bar->child(other)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f.tabs()->currentIndex(), other);
    QVERIFY(bar->child(other)->state().selected);
    QVERIFY(!bar->child(page)->state().selected);
}

// Every control the Tab key reaches has a name of its own and a role that says what it is:
// no nameless panel, pane or filler takes the focus.
void TestScreenReader::everyFocusStopIsNamed_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("failedRun");  // after a run whose requests failed: the sign shown
    for (int page = 0; page < 4; ++page) {
        QTest::addRow("page %d", page) << page << false;
    }
    QTest::addRow("page 0, after a run whose requests failed") << 0 << true;
}

void TestScreenReader::everyFocusStopIsNamed() {
    QFETCH(int, page);
    QFETCH(bool, failedRun);
    WindowFixture f;
    f.combo()->setEditText(QStringLiteral("fish"));  // Search and Research join the order
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    if (failedRun) {
        f.runWithEveryRequestFailing();
    }
    f.tabs()->setCurrentIndex(page);
    const QList<QWidget*> stops = tabCycle(f.tabs()->tabBar());
    QVERIFY(stops.size() > 5);
    for (QWidget* w : stops) {
        QAccessibleInterface* iface = accessible(w);
        QVERIFY(iface);
        const QString what = w->objectName();
        QVERIFY2(!iface->text(QAccessible::Name).trimmed().isEmpty() ||
                     iface->role() == QAccessible::PageTabList,
                 qPrintable(what));
        for (QAccessible::Role vague : {QAccessible::Client, QAccessible::Pane, QAccessible::Border,
                                        QAccessible::Window, QAccessible::NoRole}) {
            QVERIFY2(iface->role() != vague, qPrintable(what));
        }
        QVERIFY2(iface->state().focusable, qPrintable(what));
    }
    QCOMPARE(stops.contains(f.failureSign()), failedRun);
}

// The failure sign is an alert: a status message that assistive tools can tell of without its
// taking the focus, named by what it says and described by the first failure's reason, as
// plain text. Hidden, it is not there to them.
void TestScreenReader::failureSignIsAnAlert() {
    WindowFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QAccessibleInterface* sign = accessible(f.failureSign());
    QVERIFY(sign);
    QVERIFY(sign->state().invisible);
    f.runWithEveryRequestFailing();
    QCOMPARE(sign->role(), QAccessible::AlertMessage);
    QVERIFY(!sign->state().invisible);
    QVERIFY(sign->state().focusable);
    QCOMPARE(sign->text(QAccessible::Name), WindowFixture::everyRequestFailed());
    QCOMPARE(sign->text(QAccessible::Description),
             QStringLiteral("HTTP 407 Proxy Authentication Required from the proxy 127.0.0.1:3128 "
                            "(asking for www.infoseek.com)"));
    // The status line says what it says at the end of every run.
    QCOMPARE(accessible(f.label("ProgL"))->text(QAccessible::Name), QStringLiteral("[FINISHED]"));
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
