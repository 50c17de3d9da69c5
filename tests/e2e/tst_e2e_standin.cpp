// A newcomer's first search: the real window against the local stand-in for the
// engines, serving the bundled corpus.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <set>

#include "Corpus.h"
#include "EngineControlNames.h"
#include "EngineServer.h"
#include "ErrorBox.h"
#include "MainWindow.h"

using namespace skimora;

class TestEndToEndStandIn : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstSearchReachesEveryEngine();

private:
    engines::Corpus corpus_;
};

// Qt Test calls this ahead of the test and skips the test when a check here fails, so corpus_ is
// filled before a server is built on it.
void TestEndToEndStandIn::initTestCase() {
    QFile f(QStringLiteral(SKIMORA_CORPUS));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray tsv = f.readAll();
    corpus_ = engines::Corpus::parse(std::string_view(tsv.constData(), std::size_t(tsv.size())));
    QVERIFY(corpus_.pages().size() > 1000);
}

void TestEndToEndStandIn::firstSearchReachesEveryEngine() {
    engines::EngineServer server(corpus_);
    QVERIFY(server.listen(0));

    QTemporaryDir dir;
    QStringList errors;
    ErrorBox::setReporter([&](QWidget*, const QString& m) { errors << m; });
    MainWindowOptions o;
    o.settingsPath = dir.filePath("skimini");
    o.scratchPath = dir.filePath("dizorer.tmp");
    o.endProcess = [](int) {};
    MainWindow form(o);
    auto find = [&](const char* name) { return form.findChild<QWidget*>(name); };
    qobject_cast<QLineEdit*>(find("ProxyHostEdit"))->setText("127.0.0.1");
    qobject_cast<QLineEdit*>(find("ProxyPortEdit"))->setText(QString::number(server.port()));
    qobject_cast<QComboBox*>(find("SearchCombo"))->setEditText("game");
    form.show();
    QTest::mouseClick(qobject_cast<QToolButton*>(find("StartBB")), Qt::LeftButton);
    ErrorBox::setReporter({});

    QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
    QCOMPARE(qobject_cast<QLabel*>(find("ProgL"))->text(), QStringLiteral("[FINISHED]"));
    const ResultGrid& g = form.grid();
    QVERIFY(g.rowCount() > 2 + 20);
    QCOMPARE(qobject_cast<QLabel*>(find("ECount"))->text(), QString::number(g.rowCount() - 2));
    std::set<std::string> addresses;
    std::set<std::string> engineNames;
    for (int r = 1; r + 1 < g.rowCount(); ++r) {
        QVERIFY2(addresses.insert(g.cell(1, r)).second, g.cell(1, r).c_str());  // no duplicates
        engineNames.insert(g.cell(2, r));
        QVERIFY(!g.cell(0, r).empty());
    }
    QCOMPARE(engineNames.size(), kEngineCount);
    // Each total label as its engine's stop test reads it: a total, none, or the counts.
    for (const EngineRow& row : kEngineTable) {
        const char* label = controlNames(row.id).total;
        const QString text = qobject_cast<QLabel*>(find(label))->text();
        switch (row.stopTest) {
            case StopTest::PastTotal:
                QVERIFY2(text != "[0]" && text.startsWith('[') && text.endsWith(']'), label);
                break;
            case StopTest::LimitOnly:
                QCOMPARE(text, QStringLiteral("[0]"));
                break;
            case StopTest::PastSiteCount:
                QVERIFY2(text.contains("/["), label);
                QVERIFY(form.runState().harvest.yahooSiteCount > 0);
                break;
        }
    }
}

QTEST_MAIN(TestEndToEndStandIn)
#include "tst_e2e_standin.moc"
