// A search run through the real window, with a scripted HTTP client: what the window shows,
// and what the user can do while a page is being fetched.
#include <QAccessible>
#include <QAction>
#include <QMessageBox>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "EncodeUrl.h"
#include "HelpWindow.h"
#include "ResultListFile.h"
#include "support/EngineFixture.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

namespace {

std::string excitePage(const std::string& total, const std::vector<std::string>& addresses) {
    std::string page = "<small><a href=/search.gw?layout=about&num=" + total + "&x>\n";
    page += "<b>by Web site</a>\n";
    for (const std::string& a : addresses) {
        page += "<a href=\"" + a + "\">" + a + "</A>\n";
    }
    return page;
}

bool forHost(const std::string& url, const std::string& host) {
    return url.find("//" + host + "/") != std::string::npos;
}

// Excite pages that each bring `perPage` addresses not seen before, of a total of 100; other
// engines find nothing.
std::function<std::string(const std::string&)> freshExcitePages(int perPage) {
    const std::string host(engineRow(EngineId::Excite).host);
    return [host, perPage, page = 0](const std::string& url) mutable {
        if (!forHost(url, host)) {
            return std::string();
        }
        std::vector<std::string> addresses;
        for (int i = 0; i < perPage; ++i) {
            addresses.push_back("http://p" + std::to_string(page) + "-" + std::to_string(i) +
                                ".example/");
        }
        ++page;
        return excitePage("100", addresses);
    };
}

// The window shown at a size that holds fewer rows than a page brings, set to search Excite.
bool showExciteSearch(WindowFixture& f) {
    f.check("WEngExcC")->click();
    f.combo()->setEditText("fish");
    f.form->resize(700, 400);
    f.form->show();
    return QTest::qWaitForWindowExposed(f.form.get());
}

// Long enough that a test's pages, which come at once, all come within one interval between
// the list's repaints during a run.
constexpr int kSlowRepaintsMs = 2000;

}  // namespace

class TestWindowRun : public QObject {
    Q_OBJECT
private slots:
    void searchFillsGridRowByRow();
    void busyCursorWhileEachPageComes();
    void listFollowsNewRowsOnlyFromItsEnd();
    void listAndStatusRepaintWhileASlowPageIsAwaited();
    void scrollingByHandCallsOffAHeldScroll();
    void statusWiderThanItsLineWidensIt();
    void yahooAddressJoinsHistoryNotSearchText();
    void stopDuringFetchEnablesSearchAndIgnoresSecondRun();
    void conversionErrorReachesErrorBox();
    void errorBoxShowsMarkupAsCharacters();
    void loadDuringRunRefillsAcceptanceList();
    void exitDuringRunWritesSettings();
    void closeDuringRunEndsWithoutRequests();
    void screenReaderHearsTheCountAndSeesTheHelpWindow();
    void failureSignTellsARunWithFailedRequests_data();
    void failureSignTellsARunWithFailedRequests();
    void failureSignGoesWhenTheNextRunStarts();
};

void TestWindowRun::searchFillsGridRowByRow() {
    WindowFixture f;
    f.check("WEngExcC")->click();
    f.combo()->setEditText("fish");
    const std::string host(engineRow(EngineId::Excite).host);
    f.http.pageFor = [&](const std::string& url) {
        if (!forHost(url, host)) {
            return std::string();
        }
        return excitePage("2", {"http://a.example/", "http://b.example/"});
    };
    auto* view = f.find<QTableView>("StringGrid1");
    QSignalSpy inserted(view->model(), &QAbstractItemModel::rowsInserted);
    QTest::mouseClick(f.button("StartBB"), Qt::LeftButton);
    QCOMPARE(f.status(), QStringLiteral("[FINISHED]"));
    QCOMPARE(inserted.count(), 2);  // one insert per accepted row
    QCOMPARE(view->model()->rowCount(), 3);
    QCOMPARE(view->model()->index(1, 1).data().toString(), QStringLiteral("http://b.example/"));
    QCOMPARE(view->model()->index(1, 2).data().toString(), QStringLiteral("Excite"));
    QCOMPARE(f.label("ECount")->text(), QStringLiteral("2"));
    QCOMPARE(f.label("NumExciteL")->text(), QStringLiteral("[2]"));
    // The last engine asked keeps its label red (a red dark enough to read on the tab); Search
    // stays disabled, Stop enabled.
    QCOMPARE(f.color("NumExciteL").hslHue(), 0);
    QCOMPARE(f.color("NumExciteL").hslSaturation(), 255);
    QVERIFY(f.color("NumExciteL") != f.color("NumSeekL"));
    QCOMPARE(f.color("NumSeekL"), QColor(0, 0, 0));
    QVERIFY(!f.button("StartBB")->isEnabled());
    QVERIFY(f.button("StopBB")->isEnabled());
    QCOMPARE(f.form->cursor().shape(), Qt::ArrowCursor);
}

void TestWindowRun::busyCursorWhileEachPageComes() {
    WindowFixture f;
    f.check("WEngExcC")->click();
    f.check("WEngLycC")->click();
    f.combo()->setEditText("fish");
    f.http.pageFor = freshExcitePages(20);
    QList<Qt::CursorShape> fetchCursors;
    f.http.duringFetch = [&](const std::string&) { fetchCursors << f.form->cursor().shape(); };
    f.form->onSearchClicked();
    QCOMPARE(f.status(), QStringLiteral("[FINISHED]"));
    QVERIFY(fetchCursors.size() > 2);  // pages of both engines, in turn
    QCOMPARE(fetchCursors, QList<Qt::CursorShape>(fetchCursors.size(), Qt::WaitCursor));
    QCOMPARE(f.form->cursor().shape(), Qt::ArrowCursor);
}

void TestWindowRun::listFollowsNewRowsOnlyFromItsEnd() {
    WindowFixture f;
    QVERIFY(showExciteSearch(f));
    f.http.pageFor = freshExcitePages(60);
    auto* view = f.find<QTableView>("StringGrid1");
    QScrollBar* bar = view->verticalScrollBar();
    f.form->onSearchClicked();
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());  // followed from the end

    bar->setValue(0);  // the user scrolls back to read
    f.form->onSearchClicked();
    QTest::qWait(50);
    QCOMPARE(bar->value(), 0);
}

void TestWindowRun::listAndStatusRepaintWhileASlowPageIsAwaited() {
    WindowFixture f(QString(), kSlowRepaintsMs);
    f.check("WEngLycC")->click();
    f.combo()->setEditText("fish");
    f.form->show();
    auto* view = f.find<QTableView>("StringGrid1");
    QLabel* status = f.label("ProgL");
    QLabel* count = f.label("ECount");
    const auto painting = [&] {
        return view->updatesEnabled() && status->updatesEnabled() && count->updatesEnabled();
    };
    bool heldBack = false;
    bool repaintedWhileWaiting = false;
    QString statusWhileHeld;
    f.http.duringFetch = [&](const std::string&) {
        if (f.http.requests.size() == 2) {  // asked right after the first page
            heldBack =
                !view->updatesEnabled() && !status->updatesEnabled() && !count->updatesEnabled();
            statusWhileHeld = status->text();  // the text is set all the same
            // The page is slow: the list and the status line must not stay unpainted meanwhile.
            repaintedWhileWaiting = QTest::qWaitFor(painting, 2 * kSlowRepaintsMs);
        }
    };
    f.form->onSearchClicked();
    QVERIFY(heldBack);
    QVERIFY(statusWhileHeld.contains(QLatin1String("Lycos")));
    QVERIFY(repaintedWhileWaiting);
    QVERIFY(painting());
}

void TestWindowRun::scrollingByHandCallsOffAHeldScroll() {
    WindowFixture f(QString(), kSlowRepaintsMs);
    QVERIFY(showExciteSearch(f));
    const std::string host(engineRow(EngineId::Excite).host);
    std::vector<std::string> addresses;
    for (int i = 0; i < 60; ++i) {
        addresses.push_back("http://p" + std::to_string(i) + ".example/");
    }
    // The first page fills the list from its end; the second brings the same rows again.
    f.http.pageFor = [&](const std::string& url) {
        return forHost(url, host) ? excitePage("100", addresses) : std::string();
    };
    auto* view = f.find<QTableView>("StringGrid1");
    QScrollBar* bar = view->verticalScrollBar();
    bool heldBack = false;
    f.http.duringFetch = [&](const std::string&) {
        if (f.http.requests.size() == 2) {
            QCoreApplication::processEvents();  // the window's turn while the page comes
            heldBack = !view->updatesEnabled();
            bar->triggerAction(QAbstractSlider::SliderToMinimum);  // the user scrolls up
        }
    };
    f.form->onSearchClicked();
    QVERIFY(heldBack);
    QCOMPARE(f.label("ECount")->text(), QStringLiteral("60"));
    QTest::qWait(100);
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);  // left where the user went
}

void TestWindowRun::statusWiderThanItsLineWidensIt() {
    WindowFixture f;
    f.check("WEngExcC")->click();
    f.combo()->setEditText("fish");
    f.form->show();
    QLabel* status = f.label("ProgL");
    QFont big = status->font();
    big.setPixelSize(80);
    status->setFont(big);
    QStringList shown;
    f.http.duringFetch = [&](const std::string&) {
        shown << status->text();
        QVERIFY(status->width() >= status->sizeHint().width());
    };
    f.form->onSearchClicked();
    QCOMPARE(shown.value(0), QStringLiteral("[Loading] Excite"));
    QVERIFY(status->width() >= status->sizeHint().width());
}

void TestWindowRun::yahooAddressJoinsHistoryNotSearchText() {
    WindowFixture f;
    f.check("WEngYahooC")->click();
    f.combo()->setEditText("fish");
    f.form->onSearchClicked();
    QCOMPARE(f.combo()->count(), 11);  // one address per Yahoo page
    QCOMPARE(f.combo()->currentText(), QStringLiteral("fish"));
    QVERIFY(f.combo()->itemText(0).startsWith(QString::fromStdString(
        "http://" + std::string(engineRow(EngineId::Yahoo).host) + "/search?o=1&p=%2Bfish")));
}

void TestWindowRun::stopDuringFetchEnablesSearchAndIgnoresSecondRun() {
    WindowFixture f;
    f.combo()->setEditText("fish");
    int pressed = 0;
    f.http.duringFetch = [&](const std::string&) {
        if (pressed++ == 0) {
            QTest::mouseClick(f.button("StopBB"), Qt::LeftButton);
            QVERIFY(f.button("StartBB")->isEnabled());
            QTest::mouseClick(f.button("StartBB"), Qt::LeftButton);  // ignored: a run is going
            QTest::mouseClick(f.button("Research"), Qt::LeftButton);
        }
    };
    f.form->onSearchClicked();
    QCOMPARE(f.http.requests.size(), std::size_t(1));
    QCOMPARE(f.status(), QStringLiteral("[FINISHED]"));
    QVERIFY(f.button("StartBB")->isEnabled());
    // The run is over: the next press starts one.
    QTest::mouseClick(f.button("StartBB"), Qt::LeftButton);
    QVERIFY(f.http.requests.size() > 1);
}

void TestWindowRun::conversionErrorReachesErrorBox() {
    WindowFixture f;
    f.check("WEngInfoC")->click();
    f.check("WEngAllC")->click();
    f.combo()->setEditText("fish");
    f.http.pageFor = [](const std::string&) { return std::string("Infoseek found 12 thousand\n"); };
    f.form->onSearchClicked();
    QCOMPARE(f.errors, QStringList{"'12 thousand' is not a valid integer value"});
    QCOMPARE(f.status(), QStringLiteral("[Status]: "));
    QVERIFY(!f.button("StartBB")->isEnabled());
    QVERIFY(f.button("StopBB")->isEnabled());
    QCOMPARE(f.form->cursor().shape(), Qt::ArrowCursor);
    // The failure ended the run: a new one starts.
    f.form->onSearchClicked();
    QCOMPARE(f.http.requests.size(), std::size_t(2));
}

// A failure's message can carry a page's text. The error box shows it as the characters it
// holds: no bold, and no link that would open the server's address.
void TestWindowRun::errorBoxShowsMarkupAsCharacters() {
    WindowFixture f;
    ErrorBox::setReporter({});  // the real box
    f.check("WEngInfoC")->click();
    f.check("WEngAllC")->click();
    f.combo()->setEditText("fish");
    const std::string total = "<b>12</b><a href=\"http://evil.example/\">thousand</a>";
    f.http.pageFor = [&](const std::string&) { return "Infoseek found " + total + "\n"; };
    const QString message = QString::fromStdString("'" + total + "' is not a valid integer value");
    QString shownText;
    Qt::TextFormat shownAs = Qt::AutoText;
    int shownWidth = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            shownText = label->text();
            shownAs = label->textFormat();
            label->setWordWrap(false);  // measured on one line
            shownWidth = label->sizeHint().width();
        }
        box->accept();
    });
    f.form->onSearchClicked();
    QVERIFY(Qt::mightBeRichText(message));  // what the box would have taken for markup
    QCOMPARE(shownText, message);
    QCOMPARE(shownAs, Qt::PlainText);
    // Laid out as its characters, tags and all, not as "12thousand".
    QFontMetrics metrics(QApplication::font("QMessageBoxLabel"));
    QVERIFY(shownWidth >= metrics.horizontalAdvance(message) * 9 / 10);
}

void TestWindowRun::loadDuringRunRefillsAcceptanceList() {
    WindowFixture f;
    f.check("WEngExcC")->click();
    f.combo()->setEditText("fish");
    // A saved list holding one of the addresses the run will meet.
    ResultGrid saved;
    saved.setCell(0, 1, "Saved");
    saved.setCell(1, 1, "http://b.example/");
    saved.setCell(2, 1, "Excite");
    saved.appendRow();
    const QString file = f.dir.path() + "/saved.skz";
    writeResultList(saved, file.toStdString());
    f.form->openDialog()->selectFile(file);

    const std::string host(engineRow(EngineId::Excite).host);
    f.http.pageFor = [&](const std::string& url) {
        return forHost(url, host) ? excitePage("5", {"http://a.example/", "http://b.example/"})
                                  : std::string();
    };
    f.http.duringFetch = [&](const std::string& url) {
        if (forHost(url, host)) {
            f.form->loadList();
        }
    };
    f.form->onSearchClicked();
    QVERIFY(f.errors.isEmpty());
    ResultGrid& g = f.form->grid();
    QCOMPARE(g.rowCount(), 4);  // the loaded row, then the new one
    QCOMPARE(g.cell(1, 1), std::string("http://b.example/"));
    QCOMPARE(g.cell(1, 2), std::string("http://a.example/"));
    QCOMPARE(f.form->runState().harvest.engineHits[EngineId::Excite], 2);
}

void TestWindowRun::exitDuringRunWritesSettings() {
    WindowFixture f;
    f.combo()->setEditText("fish");
    f.find<QLineEdit>("ProxyHostEdit")->setText("proxy.example");
    f.http.duringFetch = [&](const std::string&) {
        if (!f.endedWith) {
            f.find<QAction>("Exit1")->trigger();
        }
    };
    f.form->onSearchClicked();
    QCOMPARE(f.endedWith, std::optional<int>(0));
    QSettings ini(f.form->settingsPath(), QSettings::IniFormat);
    QCOMPARE(ini.value("Data/KeyProxyHost").toString(), QStringLiteral("proxy.example"));
}

void TestWindowRun::closeDuringRunEndsWithoutRequests() {
    WindowFixture f;
    f.combo()->setEditText("fish");
    f.form->show();
    f.http.pageFor = [](const std::string&) { return std::string(); };
    f.http.duringFetch = [&](const std::string&) {
        if (f.http.requests.size() == 1) {
            f.form->close();
            QVERIFY(!f.form->isVisible());
            QVERIFY(f.http.aborted);
        }
    };
    f.form->onSearchClicked();
    QCOMPARE(f.http.requests.size(), std::size_t(1));
    QCOMPARE(f.status(), QStringLiteral("[FINISHED]"));
    QVERIFY(!QFile::exists(f.form->settingsPath()));
}

// What a screen reader is told, through Qt's accessibility: the count label's name is the count
// it shows, from "[0]" to the run's number of rows, and the help window is a window named by its
// caption, announced as such when it opens.
void TestWindowRun::screenReaderHearsTheCountAndSeesTheHelpWindow() {
    WindowFixture f;
    HelpWindow help;
    f.form->setHelpForm(&help);
    QVERIFY(showExciteSearch(f));
    const auto name = [](QObject* o) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
        return iface ? iface->text(QAccessible::Name) : QString();
    };
    QLabel* count = f.label("ECount");
    QCOMPARE(name(count), QStringLiteral("[0]"));
    QCOMPARE(QAccessible::queryAccessibleInterface(count)->role(), QAccessible::StaticText);
    std::vector<std::string> addresses;
    for (int i = 0; i < 37; ++i) {
        addresses.push_back("http://hit" + std::to_string(i) + ".example/");
    }
    const std::string host(engineRow(EngineId::Excite).host);
    QString heardDuringRun;
    f.http.pageFor = [&](const std::string& url) {
        return forHost(url, host) ? excitePage("37", addresses) : std::string();
    };
    f.http.duringFetch = [&](const std::string&) {
        if (f.http.requests.size() == 2) {
            heardDuringRun = name(count);
        }
    };
    f.form->onSearchClicked();
    QCOMPARE(heardDuringRun, QStringLiteral("37"));  // after the first page, as it is shown
    QCOMPARE(name(count), QStringLiteral("37"));
    QCOMPARE(QAccessible::queryAccessibleInterface(count)->text(QAccessible::Description),
             QStringLiteral("Count"));
    f.form->onResearchClicked();
    QCOMPARE(count->text(), QStringLiteral("37"));
    QCOMPARE(name(count), count->text());

    QAccessibleInterface* helpWindow = QAccessible::queryAccessibleInterface(&help);
    QVERIFY(helpWindow->role() == QAccessible::Window || helpWindow->role() == QAccessible::Dialog);
    QVERIFY(helpWindow->state().invisible);
    f.find<QAction>("Help1")->trigger();
    QVERIFY(!helpWindow->state().invisible);
    QCOMPARE(helpWindow->text(QAccessible::Name), QStringLiteral("HelpForm"));
    QCOMPARE(helpWindow->window(), help.windowHandle());
    // The main window stays usable beside it.
    QVERIFY(!helpWindow->state().modal);
    QVERIFY(f.errors.isEmpty());
}

// A run that ended with failed requests is seen beside the status line without hovering, and
// its tooltip and accessible name say how many failed and why the first did; the status
// line's texts are those of every run.
void TestWindowRun::failureSignTellsARunWithFailedRequests_data() {
    QTest::addColumn<QByteArray>("failingHost");  // empty: every one; "none": no failure
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<QByteArray>("gist");  // empty: the reason
    QTest::addColumn<QString>("sign");     // empty: no sign
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");
    const QByteArray asks =
        "HTTP 407 Proxy Authentication Required from the proxy 127.0.0.1:3128 (asking for "
        "www.infoseek.com)";
    // No page of these runs tells a total, so each engine's stop test and limit alone end it.
    const QString all = QString::number(failingRunRequests());
    const auto failed = [&](EngineId e) {
        return QString::number(engineFixture(e).failingRequests) + QStringLiteral(" of ") + all;
    };
    QTest::newRow("every request failed, behind a proxy that asks for a password")
        << QByteArray() << asks << QByteArray("the proxy 127.0.0.1:3128 asks for a password")
        << all + " failed" << WindowFixture::everyRequestFailed()
        << "<p>" + WindowFixture::everyRequestFailed() + "</p><p>" + QString::fromLatin1(asks) +
               "</p>";
    QTest::newRow("Lycos's pages failed, a reason as plain as its gist")
        << QByteArray::fromStdString(std::string(engineRow(EngineId::Lycos).host))
        << QByteArray("connection reset by 127.0.0.1:3128") << QByteArray()
        << QString::number(engineFixture(EngineId::Lycos).failingRequests) + " failed"
        << failed(EngineId::Lycos) + " requests failed: connection reset by 127.0.0.1:3128"
        << "<p>" + failed(EngineId::Lycos) +
               " requests failed: connection reset by 127.0.0.1:3128</p>";
    QTest::newRow("a server's words that look like markup are shown as characters")
        << QByteArray::fromStdString(std::string(engineRow(EngineId::Excite).host))
        << QByteArray("HTTP 503 <b>busy</b> from www.excite.com") << QByteArray()
        << QString::number(engineFixture(EngineId::Excite).failingRequests) + " failed"
        << failed(EngineId::Excite) + " requests failed: HTTP 503 <b>busy</b> from www.excite.com"
        << "<p>" + failed(EngineId::Excite) +
               " requests failed: HTTP 503 &lt;b&gt;busy&lt;/b&gt; from www.excite.com</p>";
    QTest::newRow("every request answered") << QByteArray("none") << QByteArray() << QByteArray()
                                            << QString() << QString() << QString();
}

void TestWindowRun::failureSignTellsARunWithFailedRequests() {
    QFETCH(QByteArray, failingHost);
    QFETCH(QByteArray, reason);
    QFETCH(QByteArray, gist);
    QFETCH(QString, sign);
    QFETCH(QString, name);
    QFETCH(QString, tip);
    WindowFixture f;
    f.combo()->setEditText("fish");
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QVERIFY(!f.failureSign()->isVisible());
    f.http.failureFor = [&](const std::string& url) -> std::optional<HttpRequestFailure> {
        if (failingHost == "none" ||
            (!failingHost.isEmpty() && !forHost(url, failingHost.toStdString()))) {
            return std::nullopt;
        }
        return HttpRequestFailure(0, reason.toStdString(), HttpRequestFailure::Cause::Other, false,
                                  gist.toStdString());
    };
    f.form->onSearchClicked();
    QCOMPARE(f.status(), QStringLiteral("[FINISHED]"));
    QLabel* shown = f.failureSign();
    QCOMPARE(shown->isVisible(), !sign.isEmpty());
    if (sign.isEmpty()) {
        return;
    }
    QCOMPARE(shown->text(), sign);
    QCOMPARE(shown->toolTip(), tip);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(shown);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(iface->text(QAccessible::Description),
             gist.isEmpty() ? QString() : QString::fromLatin1(reason));
    // Beside the status line, on its row, in the footer's sight.
    QLabel* status = f.label("ProgL");
    const QRect line(status->mapTo(f.form.get(), QPoint(0, 0)), status->size());
    const QRect beside(shown->mapTo(f.form.get(), QPoint(0, 0)), shown->size());
    QVERIFY(beside.left() >= line.right());
    QVERIFY(beside.top() < line.bottom() && beside.bottom() > line.top());
    QVERIFY(f.form->rect().contains(beside));
}

// The sign is of the last run: it goes as the next one starts, and an answered run leaves none.
void TestWindowRun::failureSignGoesWhenTheNextRunStarts() {
    WindowFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.runWithEveryRequestFailing();
    QVERIFY(f.failureSign()->isVisible());
    QList<bool> shownDuringFetch;
    f.http.duringFetch = [&](const std::string&) {
        shownDuringFetch << f.failureSign()->isVisible();
    };
    f.button("StopBB")->click();  // enables Research
    f.form->onResearchClicked();
    QCOMPARE(shownDuringFetch, QList<bool>(failingRunRequests(), false));
    QVERIFY(!f.failureSign()->isVisible());
    QVERIFY(f.failureSign()->toolTip().isEmpty());
    QVERIFY(
        QAccessible::queryAccessibleInterface(f.failureSign())->text(QAccessible::Name).isEmpty());
    // A failing run after it shows it again, counted afresh.
    f.http.duringFetch = {};
    f.runWithEveryRequestFailing();
    QCOMPARE(f.failureSign()->text(), QString::number(failingRunRequests()) + " failed");
}

QTEST_MAIN(TestWindowRun)
#include "tst_windowrun.moc"
