#include <QTest>
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "EngineId.h"
#include "ReaderDesk.h"
#include "support/EngineFixture.h"

using namespace skimora;
using namespace skimora::test;

Q_DECLARE_METATYPE(skimora::EngineId)

namespace {

constexpr int kMegabyte = 1 << 20;

// Bytes of every value but NUL, which would end the page at once.
QByteArray randomBytes(int size) {
    // The standard fixes the numbers mt19937 gives for a seed, so the page is the same on every
    // platform.
    std::mt19937 gen(20240611);
    QByteArray page(size, '\0');
    for (char& c : page) {
        // The cast keeps the low 8 bits of each draw. A 0 is turned into 1, so the page keeps its
        // full length.
        const auto b = static_cast<unsigned char>(gen());
        c = static_cast<char>(b == 0 ? 1 : b);
    }
    return page;
}

// Every reader's switch lines, each once: a second one would end some readers at once.
QByteArray switchesOn() {
    QByteArray page;
    for (const EngineId e : kAllEngines) {
        for (const QString& line : engineFixture(e).switchLines) {
            page += line.toLatin1() + "\r\n";
        }
    }
    return page;
}

// The pieces of every engine's total text.
QByteArrayList totalPieces() {
    QByteArrayList pieces;
    for (const EngineId e : kAllEngines) {
        for (const QString& piece : engineFixture(e).totalPieces) {
            pieces << piece.toLatin1();
        }
    }
    return pieces;
}

// Anchors, quotes, tags, digits and line breaks in random order behind the switch texts, so
// that the cuts meet every arrangement. With totals, the engines' total texts turn up now and
// then too, and the readers' conversions meet whatever follows them.
QByteArray markerSoup(int size, bool withTotals) {
    static const std::array<const char*, 30> kPieces = {R"(<A HREF="HTTP://)",
                                                        R"(<a href="http://)",
                                                        "x.example/",
                                                        "\"",
                                                        "\">",
                                                        ">",
                                                        "<",
                                                        "</A>",
                                                        "</a>",
                                                        "<b>",
                                                        "</b>",
                                                        "<B>",
                                                        "</B>",
                                                        "<P>",
                                                        "<LI>",
                                                        "<ul>",
                                                        " ",
                                                        ",",
                                                        "7",
                                                        "42",
                                                        "\r\n",
                                                        "\n",
                                                        "\r",
                                                        "%",
                                                        "http",
                                                        "Search Options",
                                                        "by Web site</a>",
                                                        "<dt>",
                                                        "\xe9",
                                                        "\t"};
    const QByteArrayList totals = totalPieces();
    std::mt19937 gen(withTotals ? 7 : 11);
    QByteArray page = switchesOn();
    page.reserve(size + 64);
    while (page.size() < size) {
        const std::uint32_t r = gen();
        if (withTotals && r % 2048 == 0 && !totals.isEmpty()) {
            page += totals[static_cast<qsizetype>((r / 2048) % std::size_t(totals.size()))];
        } else {
            page += kPieces[r % kPieces.size()];
        }
    }
    return page;
}

// Every reader's switch texts, then distinct hit lines until the page holds `size` bytes:
// far more hits than one run admits.
QByteArray manyHits(int size) {
    QByteArray page = switchesOn();
    // The running number keeps each address new, so none is refused as a duplicate. A line stays
    // under 100 bytes, which makes over 100,000 hits in 10 MB; most of them meet a full list.
    for (int i = 0; page.size() < size; ++i) {
        const QByteArray n = QByteArray::number(i);
        page += R"(        <b><a href="http://host)" + n + R"(.example/"><b>T)" + n +
                R"(</b></A></b> <a href="/m">T</A><br>)" + "\r\n";
    }
    return page;
}

// Every reader's switch texts, then one line of `size` bytes that keeps the searches busy:
// a title made of bold tags for the tag filter, then long runs of one letter case.
QByteArray oneLongLine(int size) {
    QByteArray page = switchesOn();
    QByteArray line = R"(        <a href="http://long.example/">)";
    // Each 6-byte group turns into a new <B> once its inner tag is removed, so the filter has to
    // work through about half of size and ends with an empty title. A filter that started over
    // after each removal would take far too long here.
    line += QByteArray("<<B>B>").repeated(size / 12);
    line += "</A>";
    line += QByteArray("S").repeated(size / 4);
    line += QByteArray("<A HREF=\"HTTP://").repeated(size / 64);
    line += QByteArray("\"").repeated(size / 16);
    // The runs of S and of anchors take about a quarter of size each and the quotes a sixteenth.
    // No line break follows, so the page also ends inside a line.
    return page + line;
}

const QByteArray& hostilePage(int kind) {
    // Built together on the first call and kept until the program ends, since making some 30 MB
    // again for each table row would be slow. The order must match kKinds in hostilePages_data.
    static const std::array<QByteArray, 5> pages = {
        randomBytes(3 * kMegabyte), markerSoup(3 * kMegabyte, true),
        markerSoup(3 * kMegabyte, false), manyHits(10 * kMegabyte), oneLongLine(10 * kMegabyte)};
    return pages[static_cast<std::size_t>(kind)];
}

}  // namespace

class TestReadersBulk : public QObject {
    Q_OBJECT

private slots:
    void emptyPage_data();
    void emptyPage();
    void hostilePages_data();
    void hostilePages();
};

void TestReadersBulk::emptyPage_data() {
    QTest::addColumn<EngineId>("engine");
    for (const EngineRow& row : kEngineTable) {
        QTest::newRow(row.gridName.data()) << row.id;
    }
}

void TestReadersBulk::emptyPage() {
    QFETCH(EngineId, engine);
    ReaderDesk d;
    d.state.engineTotal[engine] = 3;
    d.read(engineRow(engine).reader, QByteArray());
    QCOMPARE(d.view.counts, QStringList{"0"});
    QVERIFY(d.view.totals.empty());
    QCOMPARE(d.state.engineTotal[engine], 3);
    QCOMPARE(d.grid.rowCount(), 2);
}

void TestReadersBulk::hostilePages_data() {
    QTest::addColumn<EngineId>("engine");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("fills");  // the page must fill the run's acceptance list

    static const std::array<const char*, 5> kKinds = {"random bytes", "marker soup with totals",
                                                      "marker soup", "10 MB of hits",
                                                      "one 10 MB line"};
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        for (const EngineRow& row : kEngineTable) {
            QTest::addRow("%s, %s", row.gridName.data(), kKinds[k])
                << row.id << static_cast<int>(k) << (k == 3);
        }
    }
}

void TestReadersBulk::hostilePages() {
    QFETCH(EngineId, engine);
    QFETCH(int, kind);
    QFETCH(bool, fills);

    ReaderDesk d;
    const QString failure = d.failure(engineRow(engine).reader, hostilePage(kind));
    verifyDiscipline(d);
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(d.state.engineRunHits[engine], d.state.urlCount);
    if (failure.isEmpty()) {
        QCOMPARE(d.view.counts, QStringList{QString::number(d.grid.rowCount() - 2)});
    } else {
        QVERIFY2(failure.endsWith("' is not a valid integer value"), qPrintable(failure));
        QVERIFY(d.view.counts.isEmpty());
    }
    if (fills) {
        QCOMPARE(failure, QString());
        QCOMPARE(d.state.urlCount, d.state.maxUrls);
    }
}

QTEST_APPLESS_MAIN(TestReadersBulk)
#include "tst_readers_bulk.moc"
