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
    void placesAreTwoColumnsOfFourWithAllEnginesLast();
    void keysAreTheUpperCaseGridNames();
    void everyHostBelongsToOneEngine();
};

void TestEngineTable::placesAreTwoColumnsOfFourWithAllEnginesLast() {
    // Left column top to bottom, then the right one: each engine in turn, "All Engines" last.
    const auto slot = [](TabPlace p) { return p.column * 4 + p.row; };
    std::set<int> taken;
    int previous = -1;
    for (const EngineRow& row : kEngineTable) {
        const QByteArray name(row.gridName.data(), qsizetype(row.gridName.size()));
        QVERIFY2(row.place.column >= 0 && row.place.column < 2, name);
        QVERIFY2(row.place.row >= 0 && row.place.row < 4, name);
        QVERIFY2(slot(row.place) > previous, name);
        QVERIFY2(taken.insert(slot(row.place)).second, name);
        previous = slot(row.place);
    }
    QVERIFY(kAllEnginesPlace.column >= 0 && kAllEnginesPlace.column < 2);
    QVERIFY(kAllEnginesPlace.row >= 0 && kAllEnginesPlace.row < 4);
    QVERIFY(slot(kAllEnginesPlace) > previous);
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
