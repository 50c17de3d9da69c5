// skimora-cli beside the window: for the same options both send the same requests, byte for
// byte, to one recording loopback server, and the command line prints, writes and reports
// what the window shows, saves and says.
#include <QAbstractItemModel>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <optional>

#include "CliProcess.h"
#include "CoreText.h"
#include "EngineControlNames.h"
#include "EngineId.h"
#include "ErrorBox.h"
#include "MainWindow.h"
#include "support/EngineFixture.h"

using namespace skimora;
using namespace skimora::test;

namespace {

// The numbers a total label shows: "[30]" one, Yahoo's "3/[12]" two.
QList<int> labelNumbers(const QString& label) {
    QList<int> numbers;
    for (const QString& part : label.split('/')) {
        // The text must be a bare number once the brackets are gone. "3/[12]" splits into "3" and
        // "[12]" and gives 3, 12, while a part that is no number gives 0, as toInt does on
        // failure.
        numbers << QString(part).remove('[').remove(']').toInt();
    }
    return numbers;
}

// What the json list says of each engine against the window after the same search: the
// engines it asked, each with as many pages as the window's requests and the total its label
// shows, as numbers; none failed.
void compareEnginesWithTheWindow(const QJsonArray& engines, const QList<QByteArray>& requests,
                                 const std::function<QString(const char*)>& label) {
    PerEngine<int> pages;
    for (const QByteArray& head : requests) {
        // A failed check in this helper returns from the helper alone: the test is marked failed,
        // but its caller goes on. It also guards the dereference below.
        QVERIFY(engineOf(head).has_value());
        ++pages[*engineOf(head)];
    }
    QStringList asked;
    // Names are gathered in kAllEngines order, not in the order the requests came, and an engine
    // without a request is left out. The json list is held to this same order at the end.
    for (EngineId e : kAllEngines) {
        if (pages[e] > 0) {
            asked << QString::fromLatin1(gridName(e).data(), qsizetype(gridName(e).size()));
        }
    }
    QStringList listed;
    for (const QJsonValue& v : engines) {
        const QJsonObject o = v.toObject();
        listed << o.value("engine").toString();
        // The json gives only a name, so it is matched back to an id by exact, case-sensitive
        // comparison with gridName. A name that matches none leaves this empty and stops the check
        // before it is used as an index.
        std::optional<EngineId> e;
        for (EngineId id : kAllEngines) {
            if (o.value("engine").toString() ==
                QLatin1String(gridName(id).data(), qsizetype(gridName(id).size()))) {
                e = id;
            }
        }
        QVERIFY(e.has_value());
        QCOMPARE(o.value("pages").toInt(), pages[*e]);
        QCOMPARE(o.value("failed").toArray(), QJsonArray());
        const QList<int> shown = labelNumbers(label(controlNames(*e).total));
        switch (engineRow(*e).stopTest) {
            case StopTest::PastTotal:
                // A total that is not a number is accepted only where the label shows 0. toInt
                // then yields 0 as well, so the comparison below holds for both forms.
                QVERIFY(o.value("total").isDouble() || shown == QList<int>{0});
                QCOMPARE(o.value("total").toInt(), shown.value(0));
                break;
            case StopTest::LimitOnly:
                // The key has to be present with an explicit null: a missing key reads as
                // undefined, for which isNull is false.
                QVERIFY(o.value("total").isNull());
                QCOMPARE(shown, QList<int>{0});
                break;
            case StopTest::PastSiteCount:
                if (shown.size() == 1) {  // no page reported its counts: the label as it starts
                    QCOMPARE(shown, QList<int>{0});
                    QVERIFY(o.value("categories").isNull() && o.value("sites").isNull());
                } else {
                    // With the label "3/[12]", categories must be 3 and sites 12, and the total
                    // checked below must be 12 too.
                    QCOMPARE(shown.size(), 2);
                    QCOMPARE(o.value("categories").toInt(), shown[0]);
                    QCOMPARE(o.value("sites").toInt(), shown[1]);
                }
                // Holds for both label forms: null equals null when no counts came, otherwise both
                // are the same number.
                QCOMPARE(o.value("total"), o.value("sites"));
                break;
        }
    }
    // Compares order as well as content, so an engine listed twice, listed without a request or
    // missing from the list fails here.
    QCOMPARE(listed, asked);
}

// The real window with its own HTTP client, its settings file the one the child reads.
struct Window {
    // Filled by the reporter, which holds a pointer to this Window. The object must therefore stay
    // where it was built; the unique_ptr member and the declared destructor leave it neither
    // copyable nor movable.
    QStringList errors;
    std::unique_ptr<MainWindow> form;

    explicit Window(const CliHome& home) {
        // Set before the form is built, so a message raised during construction is gathered too.
        // The reporter is global: a second Window alive at the same time would take over the first
        // one's messages.
        ErrorBox::setReporter([this](QWidget*, const QString& m) { errors << m; });
        MainWindowOptions o;
        o.executablePath = home.path(QStringLiteral("bin/skimora"));
        o.settingsPath = home.settingsPath();
        o.scratchPath = home.path(QStringLiteral("window-cache/dizorer.tmp"));
        // Replaced by an empty function so that the form cannot end the test process through this
        // hook.
        o.endProcess = [](int) {};
        form = std::make_unique<MainWindow>(o);
    }
    // The lambda points at this object, so it must be gone before the object is. This body runs
    // before the members are destroyed, so nothing reported while the form goes down reaches
    // errors.
    ~Window() { ErrorBox::setReporter({}); }

    template <typename T>
    T* find(const char* name) const {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w) {
            // Ends the whole test program, not just one test, which is why callers use the result
            // without a null check.
            qFatal("no control named %s", name);
        }
        return w;
    }
    // A click toggles a check box, so the steps of a case depend on the state left by the clicks
    // before them.
    void click(const char* name) const { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
    void type(const char* name, const QString& text) const { find<QLineEdit>(name)->setText(text); }
    void searchText(const QString& text) const {
        find<QComboBox>("SearchCombo")->setEditText(text);
    }
    QString text(const char* label) const { return find<QLabel>(label)->text(); }

    void search() const {
        // The click is sent to a shown form, and the failed-requests sign can count as visible
        // later only if its window is shown.
        form->show();
        QToolButton* search = find<QToolButton>("StartBB");
        QVERIFY(search->isEnabled());
        // Callers read the status label, the rows and the server's requests straight after this,
        // without waiting, so the run has to be over when the click returns.
        QTest::mouseClick(search, Qt::LeftButton);
    }

    // The list as its view shows it, one tsv line per row, the empty last row left out.
    QStringList rows() const {
        const QAbstractItemModel* m = find<QTableView>("StringGrid1")->model();
        QStringList rows;
        // A model with one row or none gives an empty list.
        for (int r = 0; r + 1 < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 3; ++c) {
                QString cell = m->index(r, c).data().toString();
                // Each tab, carriage return and line feed becomes one space, so "a\r\nb" gets two.
                // Left in, they would add false columns or lines to the text compared with the tsv
                // output.
                cell.replace(QLatin1Char('\t'), QLatin1Char(' '));
                cell.replace(QLatin1Char('\r'), QLatin1Char(' '));
                cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
                cells << cell;
            }
            rows << cells.join(QLatin1Char('\t'));
        }
        return rows;
    }

    // File > Save As under `name`; returns the bytes written (to name + ".skz").
    QByteArray saveAs(const QString& name) const {
        // The name is put into the dialog without showing it, and saveList takes it from there.
        // Pass the name without its extension, since the file is read back with ".skz" added.
        form->saveDialog()->selectFile(name);
        form->saveList();
        QFile f(name + QStringLiteral(".skz"));
        // The marker keeps a save that failed from looking like an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<not saved>");
    }
};

// One set of options told twice: as arguments for the command line and as steps on the form. Both
// must mean the same search, or the requests differ. The port is handed in at run time because it
// is known only once the server listens.
struct Case {
    const char* name;
    QStringList cli;
    std::function<void(const Window&, quint16 port)> window;
    bool proxyInHostBox = false;  // the settings file's port is wrong; the host box has one
};

// Called once to name the data rows and again for each row's test, which picks its case by index.
// The list must therefore come out in the same order on every call.
QList<Case> cases() {
    return {
        {"any keyword, default engines, non-ASCII keyword",
         {"search", "fish", QStringLiteral("Müller"), "game"},
         [](const Window& w, quint16) { w.searchText(QStringLiteral("fish Müller game")); }},
        {"all keywords",
         {"search", "--all", "game", "linux"},
         [](const Window& w, quint16) {
             w.click("AllKeys");
             w.searchText("game linux");
         }},
        {"engine list in any letter case",
         {"search", "--engines", "excite,HOTBOT,Yahoo", "game"},
         [](const Window& w, quint16) {
             w.click("WEngExcC");
             w.click("WEngHotC");
             w.click("WEngYahooC");
             w.searchText("game");
         }},
        {"Infoseek alone",
         {"search", "--engines", "infoseek", "game"},
         [](const Window& w, quint16) {
             w.click("WEngInfoC");  // leaves "All Engines" ticked: untick it by hand
             w.click("WEngAllC");
             w.searchText("game");
         }},
        {"advanced queries ask their engines",
         {"search", "--advanced", "lycos=  game   linux ", "--advanced", "AltaVista=+fish -shell"},
         [](const Window& w, quint16) {
             w.click("CustomKeys");  // unticks "All Engines"
             w.click("WEngLycC");
             // The same uneven spaces stand in the command line's argument, so both sides must
             // treat them alike for the requests to match.
             w.type("WLycosQ", "  game   linux ");
             w.click("WEngAltaC");
             w.type("WAltaQ", "+fish -shell");
         }},
        {"advanced with all engines",
         {"search", "--advanced", "excite=game", "--engines", "all"},
         [](const Window& w, quint16) {
             w.click("CustomKeys");
             w.type("WExciteQ", "game");
             // Has to follow the click on "CustomKeys", which unticks "All Engines"; clicked
             // earlier, it would be undone.
             w.click("WEngAllC");
         }},
        {"proxy given with its port",
         {"search", "--engines", "webcrawler", "game"},
         [](const Window& w, quint16 port) {
             // The host box carries the port here, while the settings file holds port 1, so
             // requests arrive only if this port wins.
             w.type("ProxyHostEdit", QStringLiteral("127.0.0.1:%1").arg(port));
             w.click("WEngWebcC");
             w.searchText("game");
         },
         true},
    };
}

}  // namespace

// The slots share no members: each test makes its own CliHome and Window. Qt Test runs a function
// once for each row that its namesake ending in _data adds.
class TestCliWindow : public QObject {
    Q_OBJECT
private slots:
    void requestsAreTheWindows_data();
    void requestsAreTheWindows();
    void tsvAndSkzShowTheWindowsList_data();
    void tsvAndSkzShowTheWindowsList();
    void failureEndsTheRunAsInTheWindow();
    void proxyAskingForAPasswordIsNamedInBoth();
    void proxySpelledAsAnAddressIsToldInBoth();
};

void TestCliWindow::requestsAreTheWindows_data() {
    QTest::addColumn<int>("index");
    const QList<Case> all = cases();
    for (int i = 0; i < all.size(); ++i) {
        QTest::newRow(all[i].name) << i;
    }
}

void TestCliWindow::requestsAreTheWindows() {
    QFETCH(int, index);
    const Case c = cases().at(index);
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    const QString port = QString::number(server.port());
    CliHome home;
    home.writeSettings(QStringLiteral("127.0.0.1"), c.proxyInHostBox ? QStringLiteral("1") : port);

    Window w(home);
    c.window(w, server.port());
    w.search();
    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join("; ")));
    QCOMPARE(w.text("ProgL"), QStringLiteral("[FINISHED]"));
    // Taken as a copy, since the server's record is cleared before the child runs and is then
    // filled with the child's requests alone.
    const QList<QByteArray> windowRequests = server.requests();
    // Without this, two runs that sent nothing would count as equal.
    QVERIFY(!windowRequests.isEmpty());
    server.clear();

    QStringList args = c.cli;
    if (c.proxyInHostBox) {
        args << "--proxy" << QStringLiteral("127.0.0.1:%1").arg(port);
    }
    // One run yields both forms: the json list checked below and, through -o, a file compared with
    // the window's own save.
    args << "--format"
         << "json"
         << "--quiet"
         << "-o" << home.path("cli-list.skz");
    const CliResult r = runCli(home, args);
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());  // --quiet

    // Checked first so that the index below stays within both lists.
    QCOMPARE(server.requests().size(), windowRequests.size());
    for (qsizetype i = 0; i < windowRequests.size(); ++i) {
        QCOMPARE(server.requests()[i], windowRequests[i]);
    }
    const QJsonObject list = r.json();
    QCOMPARE(rowsOf(list), w.rows());
    compareEnginesWithTheWindow(list.value("engines").toArray(), windowRequests,
                                [&w](const char* label) { return w.text(label); });
    QCOMPARE(list.value("status").toString(), w.text("ProgL"));
    QCOMPARE(list.value("end").toString(), QString("finished"));
    QVERIFY(!list.contains("error"));

    QFile written(home.path("cli-list.skz"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The window saves under a different name in the same folder, so it does not overwrite the
    // file being compared.
    QCOMPARE(written.readAll(), w.saveAs(home.path("window-list")));
}

void TestCliWindow::tsvAndSkzShowTheWindowsList_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("tsv") << "tsv";
    QTest::newRow("skz") << "skz";
}

void TestCliWindow::tsvAndSkzShowTheWindowsList() {
    QFETCH(QString, format);
    RecordingEngines server(standInAnswers());
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings(QStringLiteral("127.0.0.1"), QString::number(server.port()));
    Window w(home);
    w.searchText("game");
    w.search();
    QCOMPARE(w.text("ProgL"), QStringLiteral("[FINISHED]"));
    // Makes sure the comparison covers a long list and does not pass on two nearly empty ones.
    QVERIFY(w.rows().size() > 50);

    const CliResult r = runCli(home, {"search", "--quiet", "--format", format, "game"});
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 0);
    if (format == QLatin1String("skz")) {
        QCOMPARE(r.out, w.saveAs(home.path("window-list")));
    } else {
        // Checked separately because the split below drops empty parts and would hide a missing
        // final newline.
        QVERIFY(r.out.endsWith('\n'));
        QCOMPARE(QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts), w.rows());
    }
}

void TestCliWindow::failureEndsTheRunAsInTheWindow() {
    // Infoseek's first page is the stand-in's; AltaVista's reports a total that is no number,
    // which ends the run.
    RecordingEngines server([](const QByteArray& head, int number) {
        // Requests are numbered from 0, so 1 is the second: Infoseek's page gets the normal answer
        // and AltaVista's the unreadable total. The numbering must start again after clear(), as
        // the child's run needs the same failure.
        if (number == 1) {
            return QByteArray(
                "HTTP/1.0 200 OK\r\n\r\nAbout <b>12 thousand</b> matches were found\n");
        }
        return standInAnswer(head);
    });
    QVERIFY(server.listen());
    CliHome home;
    home.writeSettings(QStringLiteral("127.0.0.1"), QString::number(server.port()));
    Window w(home);
    w.click("WEngInfoC");
    w.click("WEngAltaC");
    w.searchText("game");
    w.search();
    QCOMPARE(w.errors.size(), 1);
    QVERIFY(w.rows().size() > 5);
    // Two requests in all show that the run stopped at the failure and asked for no further page.
    QCOMPARE(server.requests().size(), 2);
    server.clear();

    const CliResult r =
        runCli(home, {"search", "--engines", "Infoseek,altavista", "--format", "json", "game"});
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(server.requests().size(), 2);
    // A line a page, the page whose reading failed too, then the error box's message.
    QCOMPARE(r.errLines(),
             QStringList({QStringLiteral("Infoseek page 1: %1 rows").arg(w.rows().size()),
                          "AltaVista page 1: 0 rows", w.errors.first()}));
    const QJsonObject list = r.json();
    QCOMPARE(rowsOf(list), w.rows());  // the rows gathered before the failure
    QCOMPARE(list.value("status").toString(), w.text("ProgL"));
    QCOMPARE(list.value("end").toString(), QString("failed"));
    QCOMPARE(list.value("error").toString(), w.errors.first());
    // A page whose reading failed still counts as a page, hence "AltaVista 1" although it gave no
    // rows.
    QStringList engines;
    for (const QJsonValue& e : list.value("engines").toArray()) {
        engines << e.toObject().value("engine").toString() + " " +
                       QString::number(e.toObject().value("pages").toInt());
    }
    QCOMPARE(engines, QStringList({"Infoseek 1", "AltaVista 1"}));
}

// Behind a proxy that asks for a password (as squid does, with its Proxy-Authenticate line),
// every request fails. The command line names the proxy and what it asks for on each failed
// page; the window keeps its status texts and shows the sign beside them, in the same words.
void TestCliWindow::proxyAskingForAPasswordIsNamedInBoth() {
    RecordingEngines proxy([](const QByteArray&, int) {
        return QByteArray(
            "HTTP/1.1 407 Proxy Authentication Required\r\nServer: squid/5.7\r\n"
            "X-Squid-Error: ERR_CACHE_ACCESS_DENIED 0\r\n"
            "Proxy-Authenticate: Basic realm=\"proxy\"\r\nVia: 1.1 vm (squid/5.7)\r\n"
            "Connection: close\r\n\r\n<html>Cache Access Denied</html>");
    });
    QVERIFY(proxy.listen());
    const QString where = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
    CliHome home;
    home.writeSettings(QStringLiteral("127.0.0.1"), QString::number(proxy.port()));
    // Builds the expected reason for one engine: the proxy's host and port, then the engine host
    // that was being asked for.
    const auto asked = [&](EngineId e) {
        return QStringLiteral(
                   "HTTP 407 Proxy Authentication Required from the proxy %1 (asking for %2)")
            .arg(where,
                 QLatin1String(engineRow(e).host.data(), qsizetype(engineRow(e).host.size())));
    };

    const int all = failingRunRequests();
    const CliResult r = runCli(home, {"search", "game"});
    QVERIFY2(r.finished, r.err.constData());
    QCOMPARE(r.exitCode, 1);
    const QStringList lines = r.errLines();
    // One line for each failed request and a closing summary; were 12 requests to fail, there
    // would be 13 lines.
    QCOMPARE(lines.size(), all + 1);
    QCOMPARE(lines.first(), "Infoseek page 1: failed: " + asked(EngineId::Infoseek));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY2(lines[i].contains(": failed: HTTP 407 Proxy Authentication Required from the "
                                   "proxy " +
                                   where + " (asking for "),
                 qPrintable(lines[i]));
    }
    // Pages count from 1, so the number of Yahoo's failing requests is also the number of its last
    // page.
    QVERIFY(lines.contains(QStringLiteral("Yahoo page %1: failed: ")
                               .arg(engineFixture(EngineId::Yahoo).failingRequests) +
                           asked(EngineId::Yahoo)));
    // arg replaces both places marked %1, so a single value gives "n of n".
    QCOMPARE(lines.last(), QStringLiteral("%1 of %1 requests failed").arg(all));
    QCOMPARE(proxy.requests().size(), all);
    // Cleared so that the count after the window's run holds the window's requests only.
    proxy.clear();

    Window w(home);
    w.searchText("game");
    w.search();
    // Failed requests are not an error box matter: the run still finishes, and only the sign tells
    // of them.
    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join("; ")));
    QCOMPARE(w.text("ProgL"), QStringLiteral("[FINISHED]"));
    QCOMPARE(proxy.requests().size(), all);
    auto* sign = w.find<QLabel>("FailedRequests");
    QVERIFY(sign->isVisible());
    QCOMPARE(sign->text(), QStringLiteral("%1 failed").arg(all));
    QAccessibleInterface* told = QAccessible::queryAccessibleInterface(sign);
    QCOMPARE(told->text(QAccessible::Name),
             QStringLiteral("%1 of %1 requests failed: the proxy ").arg(all) + where +
                 " asks for a password");
    // Of all the failures, the description gives the first one, which is Infoseek's, as in the
    // command line's first line.
    QCOMPARE(told->text(QAccessible::Description), asked(EngineId::Infoseek));
    QVERIFY(sign->toolTip().contains(asked(EngineId::Infoseek)));
}

// A proxy spelled as an address in the settings file: the command line ends before its first
// request with status 2 and one line that says how to write it; the window's run goes as it
// always did, every request failing at once, and its sign says the same.
void TestCliWindow::proxySpelledAsAnAddressIsToldInBoth() {
    CliHome home;
    // The scheme in the host is what makes it an address. No server is started, since no request
    // is expected to get through.
    home.writeSettings(QStringLiteral("http://127.0.0.1"), QStringLiteral("3128"));
    const QString how = QStringLiteral(
        "the proxy host \"http://127.0.0.1\" is an address: type the host name alone");
    const CliResult r = runCli(home, {"search", "game"}, 30000);
    QVERIFY2(r.finished, r.err.constData());
    // Status 2 sets a setting that stops the run before it starts apart from status 1, which the
    // tests above expect when requests or reading fail.
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.errLines(),
             QStringList{"skimora-cli: KeyProxyHost in " + home.settingsPath() + ": " + how});

    Window w(home);
    w.searchText("game");
    w.search();
    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join("; ")));
    QCOMPARE(w.text("ProgL"), QStringLiteral("[FINISHED]"));
    QCOMPARE(w.rows(), QStringList());
    QAccessibleInterface* told =
        QAccessible::queryAccessibleInterface(w.find<QLabel>("FailedRequests"));
    // The window still counts each request it would have made, so the number matches that of a run
    // where a proxy refuses every one.
    QCOMPARE(told->text(QAccessible::Name),
             QStringLiteral("%1 of %1 requests failed: ").arg(failingRunRequests()) + how);
    QCOMPARE(told->text(QAccessible::Description), QString());  // the reason says it plainly
}

// Supplies main() with an application object, which the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCliWindow)
#include "tst_cli_window.moc"
