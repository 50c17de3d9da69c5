// The window program's command line: `skimora [--help] [--version] [FILE]`.
#include <QTest>

#include "CommandLine.h"

using namespace skimora;

using Request = CommandLine::Request;
Q_DECLARE_METATYPE(CommandLine::Request)

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void readsAgainFromScratch();
    void helpNamesEveryChoice();
};

void TestCommandLine::read_data() {
    QTest::addColumn<QStringList>("arguments");  // after the program's name
    QTest::addColumn<Request>("request");
    QTest::addColumn<QString>("listFile");
    QTest::addColumn<QString>("mistake");  // a part of it

    QTest::newRow("nothing") << QStringList{} << Request::Run << ""
                             << "";
    QTest::newRow("a list") << QStringList{"results.skz"} << Request::Run << "results.skz"
                            << "";
    QTest::newRow("a list with a blank")
        << QStringList{"/tmp/my results.skz"} << Request::Run << "/tmp/my results.skz"
        << "";
    QTest::newRow("a list named like an option, after --")
        << QStringList{"--", "-odd.skz"} << Request::Run << "-odd.skz"
        << "";
    QTest::newRow("--version") << QStringList{"--version"} << Request::Version << ""
                               << "";
    QTest::newRow("-v") << QStringList{"-v"} << Request::Version << ""
                        << "";
    QTest::newRow("--help") << QStringList{"--help"} << Request::Help << ""
                            << "";
    QTest::newRow("-h with a list") << QStringList{"list.skz", "-h"} << Request::Help << ""
                                    << "";
    // Qt's own options are taken out only by the application object, made after this first
    // reading: --version must not depend on them.
    QTest::newRow("--version among options of Qt's")
        << QStringList{"-platform", "offscreen", "--version"} << Request::Version << ""
        << "";
    // Qt's own options are words after one dash; they are no bundles of the program's letters
    // (-stylesheet holds an h, -reverse a v): left for Qt to take out, as unknown here.
    QTest::newRow("-stylesheet") << QStringList{"-stylesheet", "contrast.qss"} << Request::Mistake
                                 << ""
                                 << "stylesheet";
    QTest::newRow("-reverse") << QStringList{"-reverse"} << Request::Mistake << ""
                              << "reverse";
    QTest::newRow("-session") << QStringList{"-session", "1234abcd_5"} << Request::Mistake << ""
                              << "session";
    QTest::newRow("-style=") << QStringList{"-style=fusion", "list.skz"} << Request::Mistake << ""
                             << "style";
    QTest::newRow("-hv is no bundle") << QStringList{"-hv"} << Request::Mistake << ""
                                      << "hv";
    QTest::newRow("-stylesheet then -h")
        << QStringList{"-stylesheet", "contrast.qss", "-h"} << Request::Help << ""
        << "";
    QTest::newRow("an unknown option")
        << QStringList{"--bogus", "list.skz"} << Request::Mistake << ""
        << "bogus";
    QTest::newRow("two lists") << QStringList{"a.skz", "b.skz"} << Request::Mistake << ""
                               << "at most one";
}

void TestCommandLine::read() {
    QFETCH(QStringList, arguments);
    QFETCH(Request, request);
    QFETCH(QString, listFile);
    QFETCH(QString, mistake);
    CommandLine line;
    QCOMPARE(line.read(QStringList{"skimora"} + arguments), request);
    if (request == Request::Run) {
        QCOMPARE(line.listFile(), listFile);
    }
    if (request == Request::Mistake) {
        QVERIFY2(line.mistake().contains(mistake), qPrintable(line.mistake()));
    } else {
        QCOMPARE(line.mistake(), QString());
    }
}

// The program reads its command line twice, the second time once Qt took its options out.
void TestCommandLine::readsAgainFromScratch() {
    CommandLine line;
    QCOMPARE(line.read({"skimora", "-platform", "offscreen", "list.skz"}), Request::Mistake);
    QCOMPARE(line.read({"skimora", "list.skz"}), Request::Run);
    QCOMPARE(line.listFile(), QStringLiteral("list.skz"));
    QCOMPARE(line.mistake(), QString());
}

void TestCommandLine::helpNamesEveryChoice() {
    CommandLine line;
    QCOMPARE(line.read({"skimora", "--help"}), Request::Help);
    const QString help = line.helpText();
    for (const char* part : {"--help", "--version", "[FILE]", ".skz"}) {
        QVERIFY2(help.contains(QLatin1String(part)), part);
    }
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
