// A whole search through the real window and its real HTTP client, against a loopback server
// that answers with one fixture page per engine.
#include <QFile>
#include <QSet>
#include <QTest>
#include <QUrl>
#include <optional>

#include "EngineControlNames.h"
#include "support/EngineFixture.h"
#include "support/FixtureEngines.h"
#include "support/WindowFixture.h"

using namespace skimora;
using namespace skimora::test;

class TestEndToEndFixtures : public QObject {
    Q_OBJECT
private slots:
    void searchAllEnginesThroughProxy();
    void proxyHostWithPortAnd404();
};

namespace {

struct RealWindow {
    QTemporaryDir dir;
    QStringList errors;
    std::unique_ptr<MainWindow> form;
    RealWindow() {
        ErrorBox::setReporter([this](QWidget*, const QString& m) { errors << m; });
        MainWindowOptions o;
        o.executablePath = QStringLiteral("/opt/skimora/skimora");
        o.settingsPath = dir.filePath("skimini");
        o.scratchPath = dir.filePath("dizorer.tmp");
        o.endProcess = [](int) {};
        form = std::make_unique<MainWindow>(o);
    }
    ~RealWindow() { ErrorBox::setReporter({}); }
    template <typename T>
    T* find(const char* name) {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
};

}  // namespace

void TestEndToEndFixtures::searchAllEnginesThroughProxy() {
    FixtureEngines engines(fixturePages());
    QVERIFY(engines.listen());
    RealWindow w;
    w.find<QLineEdit>("ProxyHostEdit")->setText("127.0.0.1");
    w.find<QLineEdit>("ProxyPortEdit")->setText(QString::number(engines.port()));
    w.find<QComboBox>("SearchCombo")->setEditText("fish");
    w.form->show();
    QTest::mouseClick(w.find<QToolButton>("StartBB"), Qt::LeftButton);

    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join("; ")));
    QCOMPARE(w.find<QLabel>("ProgL")->text(), QStringLiteral("[FINISHED]"));
    // Each engine asked as often as its fixture says (an engine whose total is passed after one
    // page is done then; one without a total pages to its bound), in absolute targets, as a
    // proxy is asked.
    int requests = 0;
    for (const EngineId e : kAllEngines) {
        requests += engineFixture(e).pageRequests;
    }
    QCOMPARE(engines.targets().size(), requests);
    for (const QString& t : engines.targets()) {
        QVERIFY2(t.startsWith("http://"), qPrintable(t));
    }
    // Every engine's rows in turn, each address kept once: the first engine to list it keeps
    // it. The titles are as each reader cuts them.
    QStringList expected;
    QSet<QString> seen;
    for (const EngineId e : kAllEngines) {
        const QString engine =
            QString::fromLatin1(gridName(e).data(), qsizetype(gridName(e).size()));
        for (const auto& [title, address] : engineFixture(e).pageRows) {
            if (!seen.contains(address)) {
                seen.insert(address);
                expected << title + " | " + address + " | " + engine;
            }
        }
        QCOMPARE(w.find<QLabel>(controlNames(e).total)->text(), engineFixture(e).pageTotal);
    }
    const ResultGrid& g = w.form->grid();
    QStringList rows;
    for (int r = 1; r + 1 < g.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c) {
            cells << QString::fromLatin1(g.cell(c, r).data(), qsizetype(g.cell(c, r).size()));
        }
        rows << cells.join(" | ");
    }
    QCOMPARE(rows, expected);
    QCOMPARE(w.find<QLabel>("ECount")->text(), QString::number(expected.size()));
    // The scratch file holds the last page fetched: the fixture page of the engine asked last.
    const QUrl last(engines.targets().last());
    std::optional<EngineId> lastEngine;
    for (const EngineRow& row : kEngineTable) {
        if (last.host() == QLatin1String(row.host.data(), qsizetype(row.host.size())) ||
            last.host() ==
                QLatin1String(row.laterPageHost.data(), qsizetype(row.laterPageHost.size()))) {
            lastEngine = row.id;
        }
    }
    QVERIFY(lastEngine.has_value());
    QFile scratch(w.form->scratchPath());
    QVERIFY(scratch.open(QIODevice::ReadOnly));
    QCOMPARE(scratch.readAll(), engineFixture(*lastEngine).page);
}

void TestEndToEndFixtures::proxyHostWithPortAnd404() {
    // Straight to the engine's host is not possible here, so a direct fetch goes to the
    // loopback server by address: it answers 404 for an unknown host.
    FixtureEngines engines([](const QString&, const QString&) { return QByteArray(); });
    QVERIFY(engines.listen());
    RealWindow w;
    w.find<QLineEdit>("ProxyHostEdit")->setText("127.0.0.1:" + QString::number(engines.port()));
    w.find<QLineEdit>("ProxyPortEdit")->setText("1");  // ignored: the host box names the port
    w.find<QCheckBox>("WEngExcC")->click();
    w.find<QComboBox>("SearchCombo")->setEditText("fish");
    w.form->onSearchClicked();
    QVERIFY(w.errors.isEmpty());
    QCOMPARE(engines.targets().size(), 1);
    QCOMPARE(w.find<QLabel>("ProgL")->text(), QStringLiteral("[FINISHED]"));
    QCOMPARE(w.form->grid().rowCount(), 2);
    QCOMPARE(w.find<QLabel>("ECount")->text(), QStringLiteral("0"));
}

QTEST_MAIN(TestEndToEndFixtures)
#include "tst_e2e_fixtures.moc"
