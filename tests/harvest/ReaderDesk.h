#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QTest>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Acceptance.h"
#include "EngineTable.h"
#include "Harvest.h"
#include "PageLines.h"
#include "TextCuts.h"

// What the harvesting tests share: a view that records what a reader shows, and a desk that
// holds the run state, the grid and that view, and feeds pages to a reader.
namespace skimora::test {

inline QString latin1(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

class RecordingView : public HarvestView {
public:
    void showEngineTotal(EngineId e, const std::string& caption) override {
        totals.emplace_back(e, latin1(caption));
    }
    void showCount(const std::string& caption) override { counts << latin1(caption); }

    // Every caption given to the engine's total label, in order.
    QStringList captions(EngineId e) const {
        QStringList out;
        for (const auto& [engine, caption] : totals) {
            if (engine == e) {
                out << caption;
            }
        }
        return out;
    }

    std::vector<std::pair<EngineId, QString>> totals;
    QStringList counts;  // every caption given to the count label, in order
};

// A page of lines joined by CR LF, as the engines send them.
inline QByteArray pageOf(std::initializer_list<QByteArray> lines) {
    return QByteArrayList(lines).join("\r\n") + "\r\n";
}

struct ReaderDesk {
    HarvestState state;
    ResultGrid grid;
    RecordingView view;
    Harvest harvest{state, grid, view};

    // Reads one page as the run does after a fetch.
    void read(PageReader reader, const QByteArray& page) {
        const std::string bytes = page.toStdString();
        reader(harvest, PageLines(bytes));
    }

    // The message of the ConversionError the reader ends with; empty when it ends normally.
    QString failure(PageReader reader, const QByteArray& page) {
        try {
            read(reader, page);
        } catch (const ConversionError& e) {
            return QString::fromLatin1(e.what());
        }
        return {};
    }

    // The data rows as "title | address | engine".
    QStringList rows() const {
        QStringList out;
        for (int r = 1; r < grid.rowCount() - 1; ++r) {
            out << latin1(grid.cell(0, r)) + " | " + latin1(grid.cell(1, r)) + " | " +
                       latin1(grid.cell(2, r));
        }
        return out;
    }
};

// Rows as the desk shows them, all from one engine: "title | address" each.
inline QStringList rowsOf(EngineId e, const QStringList& titleAndAddress) {
    QStringList out;
    for (const QString& row : titleAndAddress) {
        out << row + " | " + latin1(gridName(e));
    }
    return out;
}

// The grid's row discipline and the acceptance bounds, after any sequence of reads that began
// on a fresh desk.
inline void verifyDiscipline(const ReaderDesk& d) {
    const ResultGrid& g = d.grid;
    QVERIFY(g.rowCount() >= 2);
    QCOMPARE(g.colCount(), ResultGrid::kColumns);
    for (int c = 0; c < g.colCount(); ++c) {
        QCOMPARE(latin1(g.cell(c, 0)), QString::fromLatin1(kHeaderTexts[c]));
        QCOMPARE(latin1(g.cell(c, g.rowCount() - 1)), QString());
    }
    QVERIFY(d.state.urlCount >= 0);
    QVERIFY(d.state.urlCount <= d.state.maxUrls);
    QCOMPARE(g.rowCount() - 2, d.state.urlCount);
    for (int r = 1; r < g.rowCount() - 1; ++r) {
        QCOMPARE(latin1(g.cell(1, r)), latin1(d.state.urlList[static_cast<std::size_t>(r - 1)]));
    }
}

// Table columns of a page that a reader reads to its normal end.
inline void addReadColumns() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("startTotal");        // the engine's total before the page
    QTest::addColumn<QStringList>("rows");      // "title | address", in grid order
    QTest::addColumn<int>("total");             // the engine's total after it
    QTest::addColumn<QStringList>("captions");  // given to the engine's total label, in order
}

// Reads the current row's page and checks rows, total, label and the one count refresh.
inline void checkRead(PageReader reader, EngineId e) {
    QFETCH(QByteArray, page);
    QFETCH(int, startTotal);
    QFETCH(QStringList, rows);
    QFETCH(int, total);
    QFETCH(QStringList, captions);

    ReaderDesk d;
    d.state.engineTotal[e] = startTotal;
    QCOMPARE(d.failure(reader, page), QString());
    QCOMPARE(d.rows(), rowsOf(e, rows));
    QCOMPARE(d.state.engineTotal[e], total);
    QCOMPARE(d.view.captions(e), captions);
    QCOMPARE(d.view.totals.size(), static_cast<std::size_t>(captions.size()));
    QCOMPARE(d.view.counts, QStringList{QString::number(rows.size())});
    verifyDiscipline(d);
}

// Table columns of a page on which the reader's conversion fails.
inline void addFailureColumns() {
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("startTotal");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("rows");  // accepted ahead of the failing line
    QTest::addColumn<int>("total");
    QTest::addColumn<QStringList>("captions");
}

// The reader ends at the failing line: earlier rows stay, no count refresh.
inline void checkFailure(PageReader reader, EngineId e) {
    QFETCH(QByteArray, page);
    QFETCH(int, startTotal);
    QFETCH(QString, message);
    QFETCH(QStringList, rows);
    QFETCH(int, total);
    QFETCH(QStringList, captions);

    ReaderDesk d;
    d.state.engineTotal[e] = startTotal;
    QCOMPARE(d.failure(reader, page), message);
    QCOMPARE(d.rows(), rowsOf(e, rows));
    QCOMPARE(d.state.engineTotal[e], total);
    QCOMPARE(d.view.captions(e), captions);
    QCOMPARE(d.view.counts, QStringList());
    verifyDiscipline(d);
}

// The message of a refused total text.
inline QString notANumber(const QString& text) {
    return "'" + text + "' is not a valid integer value";
}

}  // namespace skimora::test
