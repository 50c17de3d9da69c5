// The result grid keeps every cell's bytes in one buffer, which grows as cells are written:
// texts that are views of the grid's own cells must survive that, and a list taken over from
// a file's bytes keeps only what lies inside them.
#include <QTest>
#include <string>

#include "ReaderDesk.h"

using namespace skimora;
using namespace skimora::test;

class TestGridTexts : public QObject {
    Q_OBJECT
private slots:
    void acceptHitWithTheGridsOwnTexts();
    void setCellFromItsOwnText_data();
    void setCellFromItsOwnText();
    void adoptedSpansOutsideTheTextAreEmpty();
};

void TestGridTexts::acceptHitWithTheGridsOwnTexts() {
    // A later run offers the rows of an earlier one again, straight from the grid; each new
    // row makes the buffer grow now and then (AddressSanitizer reports a stale read).
    ReaderDesk d;
    for (int i = 0; i < 40; ++i) {
        acceptHit(d.harvest, EngineId::Lycos, "Title number " + std::to_string(i),
                  "http://row" + std::to_string(i) + ".example/page.html");
    }
    d.state.urlCount = 0;  // the next run
    for (int r = 1; r <= 40; ++r) {
        acceptHit(d.harvest, EngineId::Excite, d.grid.cell(0, r), d.grid.cell(1, r));
    }
    QCOMPARE(d.grid.rowCount(), 82);
    for (int r = 1; r <= 40; ++r) {
        QCOMPARE(latin1(d.grid.cell(0, r + 40)), latin1(d.grid.cell(0, r)));
        QCOMPARE(latin1(d.grid.cell(1, r + 40)), latin1(d.grid.cell(1, r)));
        QCOMPARE(latin1(d.grid.cell(2, r + 40)), QStringLiteral("Excite"));
        QCOMPARE(latin1(d.state.urlList[static_cast<std::size_t>(r - 1)]),
                 latin1(d.grid.cell(1, r)));
    }
}

void TestGridTexts::setCellFromItsOwnText_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");
    QTest::newRow("its head") << 0 << 5;
    QTest::newRow("its tail") << 6 << 9;
    QTest::newRow("all of it") << 0 << 15;
    QTest::newRow("nothing") << 3 << 0;
}

void TestGridTexts::setCellFromItsOwnText() {
    QFETCH(int, from);
    QFETCH(int, length);
    ResultGrid grid;
    const std::string text = "first cell text";
    grid.setCell(0, 1, text);
    const std::string expected =
        text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(length));
    grid.setCell(0, 1,
                 std::string_view(grid.cell(0, 1))
                     .substr(static_cast<std::size_t>(from), static_cast<std::size_t>(length)));
    QCOMPARE(latin1(grid.cell(0, 1)), latin1(expected));
    QCOMPARE(grid.cell(0, 1).c_str()[expected.size()], '\0');
    QCOMPARE(latin1(grid.cell(0, 0)), QStringLiteral("Page Title"));
}

void TestGridTexts::adoptedSpansOutsideTheTextAreEmpty() {
    ResultGrid grid;
    const std::string text("abc\0defg\0", 9);
    std::vector<std::vector<CellSpan>> columns = {
        {{0, 3}, {4, 4}, {8, 5}},  // the last runs past the text's end
        {{20, 1}, {4, 0}},         // starts outside; one cell missing
    };
    grid.adopt(2, 3, text, columns);
    QCOMPARE(grid.colCount(), 2);
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(latin1(grid.cell(0, 0)), QStringLiteral("abc"));
    QCOMPARE(latin1(grid.cell(0, 1)), QStringLiteral("defg"));
    QVERIFY(grid.cell(0, 2).empty());
    QVERIFY(grid.cell(1, 0).empty());
    QVERIFY(grid.cell(1, 1).empty());
    QVERIFY(grid.cell(1, 2).empty());
    QCOMPARE(grid.cell(0, 1).c_str()[4], '\0');
}

QTEST_APPLESS_MAIN(TestGridTexts)
#include "tst_gridtexts.moc"
