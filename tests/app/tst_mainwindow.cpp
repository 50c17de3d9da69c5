// The main window as it opens, its settings file, its links, menus and keyboard access.
#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include "OpenUrl.h"
#include "Settings.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

// Receives what openUrl hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() {
        for (const char* s : {"http", "https", "file", "mailto", "javascript", "ftp"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(s), this, "open");
        }
    }
    ~UrlCatcher() override {
        for (const char* s : {"http", "https", "file", "mailto", "javascript", "ftp"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(s));
        }
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void iniName_data();
    void iniName();
    void startState();
    void firstStartWithoutSettingsFile();
    void exitWritesBothKeys_data();
    void exitWritesBothKeys();
    void frameCloseWritesNothing();
    void settingsSurviveExitNotClose();
    void unwritableSettingsFileShowsMessage();
    void openUrlSchemeFilter_data();
    void openUrlSchemeFilter();
    void linksOpenMakerPages();
    void aboutShowsAboutTabOnly();
    void everyTabIsLaidOutWhenShown_data();
    void everyTabIsLaidOutWhenShown();
    void iconButtonsAreNamed();
    void accessKeysDoNotCollide();
    void doubleClickOpensRowAddress();
    void columnTitlesFollowTheirTextNotTheCells();
};

void TestMainWindow::iniName_data() {
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("ini");
    QTest::newRow("WEB.EXE") << "C:\\Tools\\WEB.EXE"
                             << "web.ini";
    QTest::newRow("run.exe") << "run.exe"
                             << "run.ini";
    QTest::newRow("Finder.EXE") << "C:\\Tools\\Finder.EXE"
                                << "finder.ini";
    QTest::newRow("no extension") << "/usr/bin/skimora"
                                  << "skimini";
    QTest::newRow("long extension") << "/opt/app.html"
                                    << "app.hini";
    QTest::newRow("drive only") << "D:SKIM.COM"
                                << "skim.ini";
}

void TestMainWindow::iniName() {
    QFETCH(QString, exe);
    QFETCH(QString, ini);
    QCOMPARE(makeIniName(exe), ini);
}

void TestMainWindow::startState() {
    WindowFixture f;
    MainWindow& w = *f.form;
    QCOMPARE(w.iniName(), QStringLiteral("skimini"));
    QCOMPARE(w.exeDir(), f.dir.filePath("bin/"));
    QCOMPARE(f.tabs()->currentWidget()->objectName(), QStringLiteral("SearchSheet"));
    QStringList tabs;
    for (int i = 0; i < f.tabs()->count(); ++i) {
        tabs << f.tabs()->tabText(i).remove(QLatin1Char('&'));
    }
    QCOMPARE(tabs, (QStringList{"Search", "Advanced", "Setup", "About"}));
    QVERIFY(!f.button("StartBB")->isEnabled());
    QVERIFY(!f.button("Research")->isEnabled());
    QVERIFY(!f.button("StopBB")->isEnabled());
    QVERIFY(f.button("BitBtn2")->isEnabled());
    QVERIFY(f.button("BitBtn3")->isEnabled());
    QVERIFY(f.check("WEngAllC")->isChecked());
    for (const char* e : {"WEngInfoC", "WEngAltaC", "WEngExcC", "WEngHotC", "WEngLycC", "WEngWebcC",
                          "WEngYahooC"}) {
        QVERIFY2(!f.check(e)->isChecked(), e);
    }
    QVERIFY(f.find<QRadioButton>("AnyKeys")->isChecked());
    QCOMPARE(f.status(), QStringLiteral("Ready"));
    QCOMPARE(f.label("ECount")->text(), QStringLiteral("[0]"));
    QCOMPARE(f.label("Label13")->text(), QStringLiteral("Count:"));
    for (const char* l : {"NumSeekL", "NumAltal", "NumExciteL", "NumHotBotL", "NumLycosL",
                          "NumWebCrawlL", "NumYahooL"}) {
        QCOMPARE(f.label(l)->text(), QStringLiteral("[0]"));
    }
    auto* grid = f.find<QTableView>("StringGrid1");
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->columnCount(), 3);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Page Title"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Address"));
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Engine"));
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QString());
    QVERIFY(w.windowTitle().startsWith(QStringLiteral("Skimora Version 1.0") + QString(16, ' ')));
    QVERIFY(w.windowTitle().endsWith(f.label("Label17")->text()));
    const RunState& s = w.runState();
    QCOMPARE(s.harvest.maxUrls, 5000);
    for (EngineId e : kAllEngines) {
        QCOMPARE(s.engineLimit[e], 200);
        QCOMPARE(s.harvest.engineHits[e], 0);
        QVERIFY(!s.engineDone[e]);
    }
    QVERIFY(s.stopMark.empty());
    QCOMPARE(w.openDialog()->directory().absolutePath() + "/", w.exeDir());
}

void TestMainWindow::firstStartWithoutSettingsFile() {
    WindowFixture f;
    QVERIFY(!QFile::exists(f.form->settingsPath()));
    QCOMPARE(f.find<QLineEdit>("ProxyHostEdit")->text(), QString());
    QCOMPARE(f.find<QLineEdit>("ProxyPortEdit")->text(), QString());
    QVERIFY(f.errors.isEmpty());
}

void TestMainWindow::exitWritesBothKeys_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("empty boxes, button") << ""
                                         << "" << false;
    QTest::newRow("values, button") << "proxy.example"
                                    << "3128" << false;
    QTest::newRow("values, menu") << "10.1.1.1:8080"
                                  << "not a number" << true;
}

void TestMainWindow::exitWritesBothKeys() {
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(bool, fromMenu);
    WindowFixture f;
    f.find<QLineEdit>("ProxyHostEdit")->setText(host);
    f.find<QLineEdit>("ProxyPortEdit")->setText(port);
    if (fromMenu) {
        f.find<QAction>("Exit1")->trigger();
    } else {
        QTest::mouseClick(f.button("BitBtn3"), Qt::LeftButton);
    }
    QCOMPARE(f.endedWith, std::optional<int>(0));
    QSettings ini(f.form->settingsPath(), QSettings::IniFormat);
    QVERIFY(ini.contains("Data/KeyProxyHost"));
    QVERIFY(ini.contains("Data/KeyProxyPort"));
    QCOMPARE(ini.value("Data/KeyProxyHost").toString(), host);
    QCOMPARE(ini.value("Data/KeyProxyPort").toString(), port);
    QCOMPARE(ini.childGroups(), QStringList{"Data"});
}

void TestMainWindow::frameCloseWritesNothing() {
    WindowFixture f;
    f.find<QLineEdit>("ProxyHostEdit")->setText("typed.example");
    f.form->close();
    QVERIFY(!QFile::exists(f.form->settingsPath()));
    QVERIFY(!f.endedWith);
}

void TestMainWindow::settingsSurviveExitNotClose() {
    QTemporaryDir dir;
    const QString ini = dir.path() + "/skimini";
    {
        WindowFixture f(ini);
        f.find<QLineEdit>("ProxyHostEdit")->setText("saved.example");
        f.find<QLineEdit>("ProxyPortEdit")->setText("8080");
        f.form->onExitClicked();
    }
    {
        WindowFixture f(ini);
        QCOMPARE(f.find<QLineEdit>("ProxyHostEdit")->text(), QStringLiteral("saved.example"));
        f.find<QLineEdit>("ProxyHostEdit")->setText("typed.example");
        f.find<QLineEdit>("ProxyPortEdit")->setText("1");
        f.form->close();
    }
    WindowFixture f(ini);
    QCOMPARE(f.find<QLineEdit>("ProxyHostEdit")->text(), QStringLiteral("saved.example"));
    QCOMPARE(f.find<QLineEdit>("ProxyPortEdit")->text(), QStringLiteral("8080"));
}

void TestMainWindow::unwritableSettingsFileShowsMessage() {
    QTemporaryDir dir;
    // A plain file where the settings folder should be: nothing can be written below it.
    QFile blocker(dir.path() + "/config");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString ini = dir.path() + "/config/skimini";
    WindowFixture f(ini);
    f.form->onExitClicked();
    QCOMPARE(f.errors.size(), 1);
    QVERIFY(f.errors[0].startsWith("Unable to write to "));
    QVERIFY(f.errors[0].contains("skimini"));
    QVERIFY(!f.endedWith);
    // Still usable: the options still work and Exit may be tried again.
    f.combo()->setEditText("fish");
    QVERIFY(f.button("StartBB")->isEnabled());
    f.form->onExitClicked();
    QCOMPARE(f.errors.size(), 2);
}

void TestMainWindow::openUrlSchemeFilter_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://www.example.com/a?b=c" << true;
    QTest::newRow("https") << "https://www.example.com/" << true;
    QTest::newRow("upper case") << "HTTP://WWW.EXAMPLE.COM/" << true;
    QTest::newRow("mixed case https") << "HtTpS://example.org/x" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("local path") << "/usr/bin/xterm" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("mailto") << "mailto:someone@example.com" << false;
    QTest::newRow("ftp") << "ftp://ftp.example.com/" << false;
    QTest::newRow("http inside") << "xhttp://example.com/" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no host") << "http://" << false;
}

void TestMainWindow::openUrlSchemeFilter() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    UrlCatcher catcher;
    openUrl(address.toStdString());
    QCOMPARE(catcher.opened.size(), opened ? 1 : 0);
    if (opened) {
        QCOMPARE(catcher.opened[0].host().toLower(), QUrl(address).host().toLower());
    }
}

void TestMainWindow::linksOpenMakerPages() {
    WindowFixture f;
    UrlCatcher catcher;
    const QString home = f.label("Label15")->text();
    const QString download = f.label("Label17")->text();
    const QString ecard = f.label("Label19")->text();
    QVERIFY(QUrl(home).host().endsWith(".example"));
    f.form->show();
    f.tabs()->setCurrentIndex(3);
    QTest::mouseClick(f.label("Label15"), Qt::LeftButton);
    QTest::mouseClick(f.label("Label17"), Qt::LeftButton);
    QTest::mouseClick(f.label("Label19"), Qt::LeftButton);
    f.tabs()->setCurrentIndex(0);
    QTest::mouseClick(f.label("Label3"), Qt::LeftButton);
    QTest::mouseClick(f.label("Label4"), Qt::LeftButton);
    // A double-click on the picture, as the window system delivers it: press, release,
    // double-click, release.
    QWidget* image = f.label("Image1");
    const QPointF at(5, 5);
    const QPointF global = image->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, at, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(image, &event);
    }
    QTest::mouseClick(f.find<QWidget>("Panel1"), Qt::LeftButton, {}, QPoint(2, 2));
    QList<QUrl> expected{QUrl(home), QUrl(download), QUrl(ecard), QUrl(home),
                         QUrl(home), QUrl(home),     QUrl(ecard), QUrl(ecard)};
    QCOMPARE(catcher.opened, expected);
    QCOMPARE(f.label("Label15")->cursor().shape(), Qt::PointingHandCursor);
}

void TestMainWindow::aboutShowsAboutTabOnly() {
    WindowFixture f;
    f.combo()->setEditText("fish");
    f.find<QRadioButton>("AllKeys")->setChecked(true);
    const QString status = f.status();
    const bool search = f.button("StartBB")->isEnabled();
    f.find<QAction>("SearchTips2")->trigger();
    QCOMPARE(f.tabs()->currentWidget()->objectName(), QStringLiteral("AboutSheet"));
    QCOMPARE(f.status(), status);
    QCOMPARE(f.button("StartBB")->isEnabled(), search);
    QCOMPARE(f.combo()->currentText(), QStringLiteral("fish"));
    QVERIFY(f.find<QRadioButton>("AllKeys")->isChecked());
    QVERIFY(f.check("WEngAllC")->isChecked());
}

// The tabs behind the first are laid out only when first shown or drawn; by then every
// control of the page has its place: inside the page, clear of the others, no smaller than
// its minimum.
void TestMainWindow::everyTabIsLaidOutWhenShown_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("shown");  // shown in the window, else only drawn by a grab
    for (const char* page : {"SearchSheet", "AdvSheet", "SetupSheet", "AboutSheet"}) {
        QTest::addRow("%s shown", page) << QString::fromLatin1(page) << true;
        QTest::addRow("%s grabbed", page) << QString::fromLatin1(page) << false;
    }
}

void TestMainWindow::everyTabIsLaidOutWhenShown() {
    QFETCH(QString, page);
    QFETCH(bool, shown);
    WindowFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QWidget* sheet = f.find<QWidget>(page.toLatin1().constData());
    if (shown) {
        f.tabs()->setCurrentWidget(sheet);
        QCoreApplication::processEvents();
    } else {
        QVERIFY(!sheet->grab().isNull());
    }
    QList<QRect> taken;
    for (QWidget* w : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = w->geometry();
        QVERIFY2(sheet->rect().contains(r), qPrintable(w->objectName()));
        QVERIFY2(r.height() >= w->minimumSizeHint().height(), qPrintable(w->objectName()));
        for (const QRect& other : taken) {
            QVERIFY2(!r.intersects(other), qPrintable(w->objectName()));
        }
        taken << r;
    }
    QVERIFY(taken.size() >= 4);
    QVERIFY(f.errors.isEmpty());
}

void TestMainWindow::iconButtonsAreNamed() {
    WindowFixture f;
    const std::pair<const char*, const char*> buttons[] = {{"StartBB", "Search"},
                                                           {"Research", "Research"},
                                                           {"StopBB", "Stop"},
                                                           {"BitBtn2", "Skip"},
                                                           {"BitBtn3", "Exit"}};
    for (const auto& [name, text] : buttons) {
        QCOMPARE(f.button(name)->accessibleName(), QString::fromLatin1(text));
        QCOMPARE(f.button(name)->toolTip(), QString::fromLatin1(text));
        QVERIFY(f.button(name)->text().isEmpty() ||
                f.button(name)->toolButtonStyle() == Qt::ToolButtonIconOnly);
    }
    // Text boxes are named by their labels.
    const std::pair<const char*, const char*> boxes[] = {{"ProxyHostEdit", "Proxy Host"},
                                                         {"ProxyPortEdit", "Proxy Port"},
                                                         {"WAltaQ", "AltaVista"},
                                                         {"wCrawQ", "WebCrawler"}};
    for (const auto& [name, text] : boxes) {
        QVERIFY2(f.find<QWidget>(name)->accessibleName().contains(QString::fromLatin1(text)), name);
    }
    bool comboHasBuddy = false;
    for (QLabel* l : f.form->findChildren<QLabel*>()) {
        comboHasBuddy = comboHasBuddy || l->buddy() == f.combo();
    }
    QVERIFY(comboHasBuddy);
}

void TestMainWindow::accessKeysDoNotCollide() {
    WindowFixture f;
    auto keyOf = [](const QString& text) -> QChar {
        const auto at = text.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
    };
    // Keys always in reach: the menu bar and the tabs.
    QList<QChar> global;
    for (QAction* a : f.form->menuBar()->actions()) {
        global << keyOf(a->text());
    }
    for (int i = 0; i < f.tabs()->count(); ++i) {
        global << keyOf(f.tabs()->tabText(i));
    }
    QVERIFY(!global.contains(QChar()));
    for (int i = 0; i < f.tabs()->count(); ++i) {
        QList<QChar> keys = global;
        QWidget* page = f.tabs()->widget(i);
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
            keys << keyOf(b->text());
        }
        for (QLabel* l : page->findChildren<QLabel*>()) {
            if (l->buddy()) {
                keys << keyOf(l->text());
            }
        }
        keys.removeAll(QChar());
        const QSet<QChar> unique(keys.begin(), keys.end());
        QVERIFY2(unique.size() == keys.size(), qPrintable(f.tabs()->tabText(i)));
    }
    for (QAction* menu : f.form->menuBar()->actions()) {
        QList<QChar> keys;
        for (QAction* a : menu->menu()->actions()) {
            if (!a->isSeparator()) {
                keys << keyOf(a->text());
            }
        }
        QVERIFY(!keys.contains(QChar()));
        QCOMPARE(QSet<QChar>(keys.begin(), keys.end()).size(), keys.size());
    }
}

void TestMainWindow::doubleClickOpensRowAddress() {
    WindowFixture f;
    UrlCatcher catcher;
    ResultGrid& g = f.form->grid();
    g.setCell(0, 1, "First");
    g.setCell(1, 1, "http://one.example/");
    g.setCell(2, 1, "Excite");
    g.appendRow();
    f.form->show();
    auto* view = f.find<QTableView>("StringGrid1");
    QCOMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->model()->index(0, 1).data().toString(), QStringLiteral("http://one.example/"));
    const QRect firstRow = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, firstRow.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, firstRow.center());
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl("http://one.example/")});
    // The empty last row hands an empty text over: nothing opens, nothing is shown.
    const QRect lastRow = view->visualRect(view->model()->index(1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, lastRow.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, lastRow.center());
    QCOMPARE(catcher.opened.size(), 1);
    QVERIFY(f.errors.isEmpty());
}

// The list's header is measured from its titles: a changed title changes its size, as it would
// a plain header's on the same model; changed cells leave it as it is.
void TestMainWindow::columnTitlesFollowTheirTextNotTheCells() {
    WindowFixture f;
    f.form->show();
    auto* view = f.find<QTableView>("StringGrid1");
    QHeaderView* header = view->horizontalHeader();
    QVERIFY(header->sectionsClickable());
    QHeaderView plain(Qt::Horizontal);
    plain.setModel(view->model());
    plain.setFont(header->font());
    const QSize before = header->sizeHint();
    QCOMPARE(before, plain.sizeHint());

    ResultGrid& g = f.form->grid();
    g.setCells(1, {"A title over\ntwo lines", "http://one.example/", "Excite"});
    g.appendRow();
    QCOMPARE(header->sizeHint(), before);
    const int width = header->sectionSize(0);

    g.setCell(0, 0, "Page\nTitle");
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Page\nTitle"));
    QVERIFY(header->sizeHint().height() > before.height());
    QCOMPARE(header->sizeHint(), plain.sizeHint());
    QCOMPARE(header->sectionSize(0), width);  // sized by hand, never by the titles
    QVERIFY(f.errors.isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
