// The engine table's rows against what the rest of the program takes from them: the places
// of the "Advanced" tab, the keys that recognise saved rows, the hosts that tell engines apart.
#include <QTest>

#include <set>
#include <string>

#include "EngineId.h"
#include "TextCuts.h"

using namespace skimora;

class TestEngineTable : public QObject {
    Q_OBJECT
private slots:
    void placesFillTheColumnsInTurnWithAllEnginesLast();
    void keysAreTheUpperCaseGridNames();
    void everyHostBelongsToOneEngine();
};

void TestEngineTable::placesFillTheColumnsInTurnWithAllEnginesLast() {
    // Each column top to bottom, the columns left to right, each engine in the place after
    // the one before it; "All Engines" right below the last.
    const auto slot = [](TabPlace p) { return p.column * kPlacesPerColumn + p.row; };
    int expected = 0;
    for (const EngineRow& row : kEngineTable) {
        const QByteArray name(row.gridName.data(), qsizetype(row.gridName.size()));
        QVERIFY2(row.place.row >= 0 && row.place.row < kPlacesPerColumn, name);
        QCOMPARE(slot(row.place), expected);
        ++expected;
    }
    const TabPlace last = kEngineTable.back().place;
    QCOMPARE(kAllEnginesPlace.column, last.column);
    QCOMPARE(kAllEnginesPlace.row, last.row + 1);
}

void TestEngineTable::keysAreTheUpperCaseGridNames() {
    // A saved list is recounted by the upper-cased Engine cell, which holds the grid name.
    std::set<std::string_view> keys;
    for (const EngineRow& row : kEngineTable) {
        QCOMPARE(upperAscii(row.gridName), std::string(row.key));
        QVERIFY(keys.insert(row.key).second);
        QCOMPARE(engineWithKey(row.key), std::optional<EngineId>(row.id));
    }
    QCOMPARE(engineWithKey("Lycos"), std::optional<EngineId>());
    QCOMPARE(engineWithKey(""), std::optional<EngineId>());
}

void TestEngineTable::everyHostBelongsToOneEngine() {
    // The stand-in, and anyone reading a request, tells the engines apart by host.
    std::set<std::string> hosts;
    for (const EngineRow& row : kEngineTable) {
        QVERIFY(!row.host.empty());
        QVERIFY(hosts.insert(upperAscii(row.host)).second);
        if (!row.laterPageHost.empty()) {
            QVERIFY(hosts.insert(upperAscii(row.laterPageHost)).second);
        }
    }
}

QTEST_APPLESS_MAIN(TestEngineTable)
#include "tst_enginetable.moc"
