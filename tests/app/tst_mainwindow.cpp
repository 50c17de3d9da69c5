// The main window as it opens, its settings file, its links, menus and keyboard access.
#include <QAccessible>
#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>

#include "CoreText.h"
#include "EngineControlNames.h"
#include "HelpPicture.h"
#include "HelpWindow.h"
#include "OpenUrl.h"
#include "ResultGridModel.h"
#include "ResultListFile.h"
#include "Settings.h"
#include "support/UrlCatcher.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

namespace {

// A double-click as the window system delivers it: press, release, double-click, release.
void sendDoubleClick(QWidget* target, const QPointF& at) {
    const QPointF global = target->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, at, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
}

// A desktop set to open items with a single click.
class SingleClickStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_ItemView_ActivateItemOnSingleClick) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Names reported to screen readers through Qt's accessibility, as the desktop's bridge asks.
QString accessibleText(QObject* object, QAccessible::Text kind) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(kind) : QStringLiteral("<no interface>");
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void iniName_data();
    void iniName();
    void startState();
    void settingsFileIsNamedAfterTheProgram();
    void captionIsExact();
    void captionUnderX11();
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
    void aPageThatNeedsMoreRoomGetsIt_data();
    void aPageThatNeedsMoreRoomGetsIt();
    void iconButtonsAreNamed();
    void windowIconIsTheDesktopIcon();
    void accessKeysDoNotCollide();
    void promoPanelDoubleClickIsOneClick();
    void doubleClickOpensRowAddress();
    void noBrowserIsToldInTheWindow_data();
    void noBrowserIsToldInTheWindow();
    void cellTooltipsShowMarkupAsCharacters_data();
    void cellTooltipsShowMarkupAsCharacters();
    void singleClickNeverOpensRow();
    void returnOpensCurrentRow_data();
    void returnOpensCurrentRow();
    void valueLabelsAreNamedByTheirText_data();
    void valueLabelsAreNamedByTheirText();
    void helpPicturesShowTheStartStateNotTheLiveWindow();
    void columnTitlesFollowTheirTextNotTheCells();
    void hugeCellsShowABoundedPart_data();
    void hugeCellsShowABoundedPart();
    void hugeCellShownAnewWhenItChanges();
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
    for (const EngineId e : kAllEngines) {
        QVERIFY2(!f.check(controlNames(e).check)->isChecked(), controlNames(e).check);
    }
    QVERIFY(f.find<QRadioButton>("AnyKeys")->isChecked());
    QCOMPARE(f.status(), QStringLiteral("Ready"));
    QCOMPARE(f.label("ECount")->text(), QStringLiteral("[0]"));
    QCOMPARE(f.label("Label13")->text(), QStringLiteral("Count:"));
    for (const EngineId e : kAllEngines) {
        QCOMPARE(f.label(controlNames(e).total)->text(), QStringLiteral("[0]"));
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
    QVERIFY(!s.stopRequested);
    // The open dialog starts in the executable's folder.
    QCOMPARE(w.openDialog()->directory().absolutePath(), f.dir.filePath("bin"));
}

namespace {

const QString kCaption = QStringLiteral("Skimora Version 1.0") + QString(16, QLatin1Char(' ')) +
                         QStringLiteral("http://www.skimora.example/download.html");

}  // namespace

// Given no settings file, the window keeps its settings in the configuration folder under
// the name made from its executable's.
void TestMainWindow::settingsFileIsNamedAfterTheProgram() {
    QTemporaryDir dir;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
    std::optional<int> endedWith;
    {
        MainWindowOptions o;
        o.executablePath = dir.filePath(QStringLiteral("bin/Finder.EXE"));
        o.scratchPath = dir.filePath(QStringLiteral("cache/dizorer.tmp"));
        o.endProcess = [&](int status) { endedWith = status; };
        ScriptedHttp http;
        o.http = &http;
        MainWindow w(o);
        w.findChild<QLineEdit*>(QStringLiteral("ProxyHostEdit"))->setText("proxy.example");
        w.onExitClicked();
    }
    if (oldConfig.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    QCOMPARE(endedWith, std::optional<int>(0));
    QSettings ini(dir.filePath(QStringLiteral("config/finder.ini")), QSettings::IniFormat);
    QCOMPARE(ini.value("Data/KeyProxyHost").toString(), QStringLiteral("proxy.example"));
}

// The caption as the window and as its platform window carry it.
void TestMainWindow::captionIsExact() {
    WindowFixture f;
    QCOMPARE(f.form->windowTitle(), kCaption);
    QCOMPARE(f.label("Label17")->text(),
             QStringLiteral("http://www.skimora.example/download.html"));
    f.form->show();
    QVERIFY(f.form->windowHandle());
    QCOMPARE(f.form->windowHandle()->title(), kCaption);
    QCOMPARE(QAccessible::queryAccessibleInterface(f.form.get())->text(QAccessible::Name),
             kCaption);
}

// The caption a window manager shows is what the platform makes of the window's title: the
// real program, on a virtual X display, read back as the window manager reads it.
void TestMainWindow::captionUnderX11() {
    for (const char* tool : {"xvfb-run", "Xvfb", "xprop", "xwininfo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            QSKIP(qPrintable(QStringLiteral("no %1 (scripts/install-deps.sh installs it)")
                                 .arg(QString::fromLatin1(tool))));
        }
    }
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Starts the program, waits for its window, prints the window's names, ends it.
    const QString script = QStringLiteral(
        "\"$1\" & pid=$!\n"
        "for i in $(seq 1 200); do\n"
        "  id=$(xwininfo -root -tree | grep 'Skimora Version' | head -n 1 | awk '{print $1}')\n"
        "  [ -n \"$id\" ] && break\n"
        "  sleep 0.1\n"
        "done\n"
        "[ -n \"$id\" ] && xprop -id \"$id\" WM_NAME _NET_WM_NAME\n"
        "kill $pid; wait $pid\n"
        "exit 0\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    // The X keyboard library reads a string past its end in a way AddressSanitizer's strict
    // string checks take for an overflow; the program's own code is checked all the same.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS"))
                   .replace(QLatin1String("strict_string_checks=1"),
                            QLatin1String("strict_string_checks=0")));
    QProcess x;
    x.setProcessEnvironment(env);
    x.start(QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-nolisten tcp"),
             QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("sh"),
             QStringLiteral(SKIMORA_PROGRAM)});
    QVERIFY(x.waitForFinished(60000));
    const QString out = QString::fromUtf8(x.readAllStandardOutput());
    const QByteArray err = x.readAllStandardError();
    QVERIFY2(out.contains(QLatin1String("WM_NAME")), err.constData());
    for (const char* property : {"WM_NAME", "_NET_WM_NAME"}) {
        const QRegularExpression line(QLatin1Char('^') + QLatin1String(property) +
                                          QStringLiteral("\\([A-Z0-9_]+\\) = \"(.*)\"$"),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = line.match(out);
        QVERIFY2(m.hasMatch(), qPrintable(out));
        QCOMPARE(m.captured(1), kCaption);
    }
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
    QTest::newRow("a host, the port left empty, button") << "proxy.example"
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
    QVERIFY(QFile::exists(f.form->settingsPath()));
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
    f.find<QLineEdit>("ProxyHostEdit")->setText("proxy.example");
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
    // A double-click on the picture is its click and then its double-click.
    sendDoubleClick(f.label("Image1"), QPointF(5, 5));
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
namespace {

// Every control of the page lies within it, at least as large as it needs, and covers no other.
void verifyControlsFit(const QWidget* sheet) {
    QList<QRect> taken;
    for (QWidget* w : sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = w->geometry();
        QVERIFY2(sheet->rect().contains(r), qPrintable(w->objectName()));
        QVERIFY2(r.width() >= w->minimumSizeHint().width(), qPrintable(w->objectName()));
        QVERIFY2(r.height() >= w->minimumSizeHint().height(), qPrintable(w->objectName()));
        for (const QRect& other : taken) {
            QVERIFY2(!r.intersects(other), qPrintable(w->objectName()));
        }
        taken << r;
    }
}

}  // namespace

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
    verifyControlsFit(sheet);
    QVERIFY(sheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size() >= 4);
    QVERIFY(f.errors.isEmpty());
}

// A page laid out later that needs more room than the Search page gives (more engines than two
// columns hold) widens the tabs and the window when it is first shown or drawn: its controls
// keep their sizes and none covers another.
void TestMainWindow::aPageThatNeedsMoreRoomGetsIt_data() {
    QTest::addColumn<bool>("shown");
    QTest::newRow("shown") << true;
    QTest::newRow("grabbed") << false;
}

void TestMainWindow::aPageThatNeedsMoreRoomGetsIt() {
    QFETCH(bool, shown);
    WindowFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    const int before = f.form->width();
    auto* wide = f.find<QLineEdit>("WInfoQ");
    wide->setMinimumWidth(before);
    QWidget* sheet = f.find<QWidget>("AdvSheet");
    if (shown) {
        f.tabs()->setCurrentWidget(sheet);
        QCoreApplication::processEvents();
    } else {
        QVERIFY(!sheet->grab().isNull());
    }
    QVERIFY(f.form->width() > before);
    QCOMPARE(wide->width(), before);
    verifyControlsFit(sheet);
    // The Search page, shown again, has the wider room too.
    f.tabs()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    QCOMPARE(f.find<QWidget>("SearchSheet")->width(), sheet->width());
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

// The window shows the picture installed for the desktop, drawn by Qt's SVG icon engine: without
// the engine or the built-in resource the icon would be empty.
void TestMainWindow::windowIconIsTheDesktopIcon() {
    WindowFixture f;
    const QIcon desktop(QStringLiteral(SKIMORA_DESKTOP_ICON));
    for (int size : {16, 32, 64}) {
        const QImage shown = f.form->windowIcon().pixmap(size).toImage();
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.size(), QSize(size, size));
        QCOMPARE(shown, desktop.pixmap(size).toImage());
        // Not blank: the lens ring is drawn in the window's dark blue.
        const QColor ring = shown.pixelColor(size * 7 / 64, size * 26 / 64);
        QVERIFY2(ring.blue() > 100 && ring.red() < 60 && ring.alpha() > 200,
                 qPrintable(ring.name(QColor::HexArgb)));
    }
}

void TestMainWindow::accessKeysDoNotCollide() {
    WindowFixture f;
    auto keyOf = [](const QString& text) -> QChar {
        const auto at = text.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
    };
    // Keys always in reach: the menu bar, the tabs and the captions of the buttons beside them.
    QList<QChar> global;
    for (QAction* a : f.form->menuBar()->actions()) {
        global << keyOf(a->text());
    }
    for (int i = 0; i < f.tabs()->count(); ++i) {
        global << keyOf(f.tabs()->tabText(i));
    }
    QVERIFY(!global.contains(QChar()));
    QStringList captioned;
    for (QLabel* l : f.form->findChildren<QLabel*>()) {
        if (qobject_cast<QToolButton*>(l->buddy())) {
            global << keyOf(l->text());
            captioned << l->buddy()->objectName();
        }
    }
    captioned.sort();
    QCOMPARE(captioned, (QStringList{"BitBtn2", "BitBtn3", "StartBB", "StopBB"}));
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

// A desktop that takes no address (nothing installed to open it) leaves nothing to see; the window
// says so, naming the address. An address refused for what it is stays silent.
void TestMainWindow::noBrowserIsToldInTheWindow_data() {
    QTest::addColumn<QString>("address");  // in the list's first row, or "" for the home link
    QTest::addColumn<QString>("told");     // the error box's text, or "" for none
    QTest::newRow("row") << "http://one.example/a?b=c"
                         << "No web browser could be started to open http://one.example/a?b=c";
    QTest::newRow("home page link")
        << ""
        << "No web browser could be started to open http://www.skimora.example/";
    QTest::newRow("refused row") << "file:///etc/passwd"
                                 << "";
}

void TestMainWindow::noBrowserIsToldInTheWindow() {
    QFETCH(QString, address);
    QFETCH(QString, told);
    WindowFixture f;
    // A handler that cannot take the address, as a desktop with no program to open it.
    QObject nowhere;
    for (const char* scheme : {"http", "https", "file"}) {
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &nowhere, "noSuchSlot");
    }
    f.form->show();
    if (address.isEmpty()) {
        f.tabs()->setCurrentIndex(3);
        QTest::mouseClick(f.label("Label15"), Qt::LeftButton);
    } else {
        ResultGrid& g = f.form->grid();
        g.setCells(1, {"Title", address.toStdString(), "Excite"});
        g.appendRow();
        auto* view = f.find<QTableView>("StringGrid1");
        const QRect row = view->visualRect(view->model()->index(0, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    }
    for (const char* scheme : {"http", "https", "file"}) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QCOMPARE(f.errors, told.isEmpty() ? QStringList{} : QStringList{told});
}

// A cell's tooltip shows the whole cell as the characters it holds: a title from a page that
// looks like markup is not read as markup (no bold, no link, no picture loaded).
void TestMainWindow::cellTooltipsShowMarkupAsCharacters_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "Fish & Chips, the whole story";
    QTest::newRow("bold and a link") << "<b>Big</b> <a href=\"http://evil.example/\">deal</a>";
    QTest::newRow("a picture") << "<img src=\"/etc/hostname\"> found";
    QTest::newRow("blanks kept") << "<i>two  blanks</i>";
}

void TestMainWindow::cellTooltipsShowMarkupAsCharacters() {
    QFETCH(QString, title);
    WindowFixture f;
    ResultGrid& g = f.form->grid();
    g.setCells(1, {title.toStdString(), "http://one.example/", "Lycos"});
    g.appendRow();
    auto* view = f.find<QTableView>("StringGrid1");
    const QString tip = view->model()->index(0, 0).data(Qt::ToolTipRole).toString();
    QCOMPARE(view->model()->index(0, 0).data().toString(), title);
    if (!Qt::mightBeRichText(title)) {
        QCOMPARE(tip, title);  // as it was
        return;
    }
    QTextDocument shown;
    shown.setHtml(tip);
    QCOMPARE(shown.toPlainText(), title);
    for (QTextBlock b = shown.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QVERIFY(!format.isAnchor());
            QVERIFY(!format.isImageFormat());
            QCOMPARE(format.fontWeight(), shown.defaultFont().weight());
        }
    }
}

void TestMainWindow::promoPanelDoubleClickIsOneClick() {
    WindowFixture f;
    UrlCatcher catcher;
    f.form->show();
    QWidget* panel = f.find<QWidget>("Panel1");
    sendDoubleClick(panel, QPointF(2, 2));
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(f.label("Label19")->text())});
    sendDoubleClick(panel, QPointF(3, 3));
    QCOMPARE(catcher.opened.size(), 2);
    // A click after a double-click is a click again.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(catcher.opened.size(), 3);
}

// The list opens rows on a double-click only, whatever the desktop says a click does.
void TestMainWindow::singleClickNeverOpensRow() {
    WindowFixture f;
    UrlCatcher catcher;
    ResultGrid& g = f.form->grid();
    g.setCells(1, {"First", "http://one.example/", "Excite"});
    g.appendRow();
    auto* view = f.find<QTableView>("StringGrid1");
    SingleClickStyle style;
    view->setStyle(&style);
    QVERIFY(view->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick, nullptr, view));
    f.form->show();
    const QRect firstRow = view->visualRect(view->model()->index(0, 1));
    QSignalSpy activated(view, &QAbstractItemView::activated);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, firstRow.center());
    QCOMPARE(activated.count(), 1);  // the desktop's single click did reach the list
    QCOMPARE(view->currentIndex().row(), 0);
    QVERIFY(catcher.opened.isEmpty());
    sendDoubleClick(view->viewport(), firstRow.center());
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl("http://one.example/")});
    view->setStyle(nullptr);
}

void TestMainWindow::returnOpensCurrentRow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("opened");
    QTest::newRow("Return on a row") << int(Qt::Key_Return) << 1 << 1;
    QTest::newRow("Enter on a row") << int(Qt::Key_Enter) << 0 << 1;
    QTest::newRow("Return on the empty last row") << int(Qt::Key_Return) << 2 << 0;
    QTest::newRow("Space is no open") << int(Qt::Key_Space) << 0 << 0;
}

void TestMainWindow::returnOpensCurrentRow() {
    QFETCH(int, key);
    QFETCH(int, row);
    QFETCH(int, opened);
    WindowFixture f;
    UrlCatcher catcher;
    ResultGrid& g = f.form->grid();
    g.setCells(1, {"First", "http://one.example/", "Excite"});
    g.appendRow();
    g.setCells(2, {"Second", "http://two.example/", "Lycos"});
    g.appendRow();
    f.form->show();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));
    auto* view = f.find<QTableView>("StringGrid1");
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key(key));
    QCOMPARE(catcher.opened.size(), opened);
    if (opened) {
        QCOMPARE(catcher.opened[0], QUrl(QString::fromStdString(std::string(g.cell(1, row + 1)))));
    }
    QVERIFY(f.errors.isEmpty());
}

// What a screen reader hears of a label that shows a value is the value itself, and it follows
// every change; what the value is comes as the label's description.
void TestMainWindow::valueLabelsAreNamedByTheirText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    // The status line and the count tell screen readers of a change at their own pace, by a
    // name set to the text (tst_screenreader); the others leave it to the label.
    QTest::addColumn<bool>("paced");
    QTest::newRow("count") << "ECount"
                           << "Count" << true;
    QTest::newRow("status") << "ProgL"
                            << "Status" << true;
    QTest::newRow("Infoseek total") << "NumSeekL"
                                    << "Infoseek total" << false;
    QTest::newRow("HotBot total") << "NumHotBotL"
                                  << "HotBot total" << false;
    QTest::newRow("Yahoo total") << "NumYahooL"
                                 << "Yahoo total" << false;
    QTest::newRow("home page link") << "Label15"
                                    << "Search Engine" << false;
    QTest::newRow("download page link") << "Label17"
                                        << "Download Page" << false;
    QTest::newRow("e-card page link") << "Label19"
                                      << "Free Roses" << false;
    QTest::newRow("promotion headline") << "Label3"
                                        << "" << false;
}

void TestMainWindow::valueLabelsAreNamedByTheirText() {
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, paced);
    WindowFixture f;
    auto* label = f.label(name.toLatin1().constData());
    QVERIFY(!label->text().isEmpty());
    QCOMPARE(accessibleText(label, QAccessible::Name), label->text());
    QCOMPARE(accessibleText(label, QAccessible::Description), description);

    // A changed text is the new name. (The label tells the desktop's accessibility bridge of
    // the change only while its name is not set over its text; offscreen there is no bridge.)
    label->setText(QStringLiteral("405"));
    QCOMPARE(accessibleText(label, QAccessible::Name), QStringLiteral("405"));
    if (!paced) {
        QVERIFY(label->accessibleName().isEmpty());
    }
}

namespace {

// The pictures of the Any Keyword, All Keywords and Advanced help pages, as images.
QList<QImage> helpTabPictures(const HelpWindow& help) {
    QList<QImage> images;
    for (const char* name : {"SearchTabPicture5", "SearchTabPicture6", "AdvancedTabPicture7"}) {
        auto* box = help.findChild<HelpPicture*>(QString::fromLatin1(name));
        images << (box ? box->picture().toImage() : QImage());
    }
    return images;
}

}  // namespace

// The help pages picture the tabs as their steps describe them, from a window at its start,
// whatever the user has done to the live window.
void TestMainWindow::helpPicturesShowTheStartStateNotTheLiveWindow() {
    QList<QImage> fresh;
    QImage liveSearchTabAtStart;
    {
        WindowFixture f;
        HelpWindow help;
        f.form->setHelpForm(&help);
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        liveSearchTabAtStart = f.find<QWidget>("SearchSheet")->grab().toImage();
        f.find<QAction>("Help1")->trigger();
        fresh = helpTabPictures(help);
        QVERIFY(help.isVisible());
    }
    QCOMPARE(fresh.size(), 3);
    for (const QImage& image : fresh) {
        QVERIFY(!image.isNull());
    }
    QCOMPARE(fresh[0], liveSearchTabAtStart);  // a real picture of the tab
    QVERIFY(fresh[0] != fresh[1]);             // "Match All Keywords" is chosen on the second
    QVERIFY(fresh[0].size() == fresh[1].size());

    WindowFixture f;
    HelpWindow help;
    f.form->setHelpForm(&help);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.combo()->setEditText(QStringLiteral("fish and chips"));
    f.check("WEngLycC")->click();
    f.find<QLineEdit>("WLycosQ")->setText(QStringLiteral("+cod -haddock"));
    f.find<QRadioButton>("CustomKeys")->setChecked(true);
    f.form->resize(f.form->width() + 150, f.form->height());
    QCOMPARE(f.tabs()->currentWidget()->objectName(), QStringLiteral("AdvSheet"));
    f.find<QAction>("Help1")->trigger();
    QCOMPARE(helpTabPictures(help), fresh);
    // The live window is left as the user had it.
    QCOMPARE(f.combo()->currentText(), QStringLiteral("fish and chips"));
    QVERIFY(f.find<QRadioButton>("CustomKeys")->isChecked());
    QCOMPARE(f.tabs()->currentWidget()->objectName(), QStringLiteral("AdvSheet"));
    QVERIFY(f.check("WEngLycC")->isChecked());

    // Made once: what the user does later does not reach them either.
    f.find<QRadioButton>("AllKeys")->setChecked(true);
    help.closeHelp();
    f.find<QAction>("Help1")->trigger();
    QCOMPARE(helpTabPictures(help), fresh);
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

namespace {

std::string repeatedTo(std::string_view pattern, std::size_t size) {
    std::string text;
    text.reserve(size + pattern.size());
    while (text.size() < size) {
        text += pattern;
    }
    return text;
}

constexpr std::size_t kTenMiB = 10 * 1024 * 1024;

}  // namespace

// A cell of megabytes stays whole in the grid and in a saved list; the list shows, measures and
// elides only a part of it that no column can outgrow, decoded as the whole cell is.
void TestMainWindow::hugeCellsShowABoundedPart_data() {
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<int>("column");
    QTest::newRow("ASCII title") << QByteArray::fromStdString(repeatedTo("Fish soup ", kTenMiB))
                                 << 0;
    // Characters of 2, 3 and 4 bytes: the cut falls inside one of them.
    QTest::newRow("UTF-8 address")
        << QByteArray::fromStdString(repeatedTo("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", kTenMiB))
        << 1;
    QTest::newRow("Latin-1 title")
        << QByteArray::fromStdString(repeatedTo("caf\xE9 ", kTenMiB)) << 0;
    QTest::newRow("UTF-8 up to its last byte")
        << QByteArray::fromStdString(repeatedTo("\xC3\xA9t\xC3\xA9 ", kTenMiB) + "\xE9") << 0;
    QTest::newRow("a character cut off at the end")
        << QByteArray::fromStdString(repeatedTo("\xE2\x82\xAC", kTenMiB) + "\xE2\x82") << 2;
}

void TestMainWindow::hugeCellsShowABoundedPart() {
    QFETCH(QByteArray, cell);
    QFETCH(int, column);
    WindowFixture f;
    ResultGrid& g = f.form->grid();
    const std::string whole = cell.toStdString();
    g.setCells(1, {"title", "http://one.example/", "Excite"});
    g.setCell(column, 1, whole);
    g.appendRow();
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    auto* view = f.find<QTableView>("StringGrid1");
    view->viewport()->repaint();  // paints the cell as it stands

    const QString shown = view->model()->index(0, column).data().toString();
    QVERIFY(shown.size() <= qsizetype(ResultGridModel::kShownBytes) + 1);
    QVERIFY(shown.size() >= qsizetype(ResultGridModel::kShownBytes) / 4);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    const QString full = fromCoreText(whole);
    QVERIFY(full.startsWith(shown.chopped(1)));
    QCOMPARE(view->model()->index(0, column).data(Qt::ToolTipRole).toString(), shown);

    // Whole in the grid, and whole in a saved list read back.
    QCOMPARE(std::string(g.cell(column, 1)), whole);
    const std::string path = f.dir.filePath(QStringLiteral("huge.skz")).toStdString();
    writeResultList(g, path);
    ResultGrid loaded;
    readResultList(path, loaded);
    QCOMPARE(std::string(loaded.cell(column, 1)), whole);
    QVERIFY(f.errors.isEmpty());
}

void TestMainWindow::hugeCellShownAnewWhenItChanges() {
    WindowFixture f;
    ResultGrid& g = f.form->grid();
    g.setCells(1, {repeatedTo("\xC3\xA9", kTenMiB), "http://one.example/", "Excite"});
    g.appendRow();
    auto* view = f.find<QTableView>("StringGrid1");
    const QModelIndex title = view->model()->index(0, 0);
    QCOMPARE(title.data().toString().left(3), QStringLiteral("\u00e9\u00e9\u00e9"));
    g.setCell(0, 1, repeatedTo("\xC3\xA9", kTenMiB) + "\xFF");  // no longer UTF-8
    QCOMPARE(title.data().toString().left(3), QStringLiteral("\u00c3\u00a9\u00c3"));
    g.setCell(0, 1, "short");
    QCOMPARE(title.data().toString(), QStringLiteral("short"));
    // A whole list replaced: cells at the same places are decoded anew.
    g.assign(
        3, 3,
        {"Page Title", repeatedTo("\xC3\xA9", kTenMiB), "", "Address", "a", "", "Engine", "b", ""});
    QCOMPARE(title.data().toString().left(2), QStringLiteral("\u00e9\u00e9"));
    g.assign(3, 3,
             {"Page Title", repeatedTo("\xC3\xA9", kTenMiB) + "\xFF", "", "Address", "a", "",
              "Engine", "b", ""});
    QCOMPARE(view->model()->index(0, 0).data().toString().left(2), QStringLiteral("\u00c3\u00a9"));
    // A huge column title is bounded as well.
    g.setCell(1, 0, repeatedTo("Address ", kTenMiB));
    QVERIFY(view->model()->headerData(1, Qt::Horizontal).toString().size() <=
            qsizetype(ResultGridModel::kShownBytes) + 1);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
