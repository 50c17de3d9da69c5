// A whole search through the real window and its real HTTP client, against a loopback server
// that answers with one fixture page per engine.
#include <QFile>
#include <QTest>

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
    FixtureEngines engines(fixturePagesFrom(QStringLiteral(SKIMORA_TEST_DATA)));
    QVERIFY(engines.listen());
    RealWindow w;
    w.find<QLineEdit>("ProxyHostEdit")->setText("127.0.0.1");
    w.find<QLineEdit>("ProxyPortEdit")->setText(QString::number(engines.port()));
    w.find<QComboBox>("SearchCombo")->setEditText("fish");
    w.form->show();
    QTest::mouseClick(w.find<QToolButton>("StartBB"), Qt::LeftButton);

    QVERIFY2(w.errors.isEmpty(), qPrintable(w.errors.join("; ")));
    QCOMPARE(w.find<QLabel>("ProgL")->text(), QStringLiteral("[FINISHED]"));
    // Infoseek, AltaVista, Excite, HotBot, WebCrawler and Yahoo are done after one page; Lycos
    // reports no total and pages to its bound.
    QCOMPARE(engines.targets().size(), 6 + 21);
    for (const QString& t : engines.targets()) {
        QVERIFY2(t.startsWith("http://"), qPrintable(t));  // absolute targets for the proxy
    }
    const ResultGrid& g = w.form->grid();
    QStringList addresses;
    for (int r = 1; r + 1 < g.rowCount(); ++r) {
        addresses << QString::fromStdString(g.cell(1, r));
    }
    const QStringList expected{"http://infoseek-one.example/",
                               "http://shared.example/",
                               "http://infoseek-two.example/page.html",
                               "http://alta-one.example/",
                               "http://excite-one.example/",
                               "http://excite-two.example/",
                               "http://hot-one.example/",
                               "http://lycos-one.example/",
                               "http://lycos-two.example/",
                               "http://crawl-one.example/",
                               "http://yahoo-one.example/",
                               "http://yahoo-two.example/"};
    QCOMPARE(addresses, expected);
    QCOMPARE(g.cell(0, 11), std::string("Yahoo One"));  // Yahoo titles lose their bold tags
    QCOMPARE(g.cell(2, 7), std::string("HotBot"));
    QCOMPARE(g.cell(0, 7), std::string("HotBot One"));
    QCOMPARE(w.find<QLabel>("ECount")->text(), QString::number(expected.size()));
    QCOMPARE(w.find<QLabel>("NumSeekL")->text(), QStringLiteral("[3]"));
    QCOMPARE(w.find<QLabel>("NumAltal")->text(), QStringLiteral("[2]"));
    QCOMPARE(w.find<QLabel>("NumExciteL")->text(), QStringLiteral("[2]"));
    QCOMPARE(w.find<QLabel>("NumHotBotL")->text(), QStringLiteral("[2]"));
    QCOMPARE(w.find<QLabel>("NumLycosL")->text(), QStringLiteral("[0]"));
    QCOMPARE(w.find<QLabel>("NumWebCrawlL")->text(), QStringLiteral("[2]"));
    QCOMPARE(w.find<QLabel>("NumYahooL")->text(), QStringLiteral("1/[1]"));
    // The scratch file holds the last page fetched: Lycos pages on alone after the first pass.
    QFile scratch(w.form->scratchPath());
    QVERIFY(scratch.open(QIODevice::ReadOnly));
    QVERIFY(scratch.readAll().contains("Next Page</A>"));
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
