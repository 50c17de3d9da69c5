/*
 * Turns a result grid into the bytes of an output format: tab-separated lines, a JSON document or
 * the result list file. The first two take the rows from 1 up to the bound firstRowAfterList
 * gives, so both print the same rows, while the third hands the whole grid to encodeResultList.
 * For a search, jsonList also adds the run's report, with one engineObject per engine. Grid and
 * report are only read.
 */
#include "ListOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>

#include "CoreText.h"
#include "GridColumn.h"
#include "ResultListFormat.h"
#include "TerminalText.h"

namespace skimora::cli {

namespace {

QString latin(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// A missing number becomes an explicit null, so the key stays in the object and differs from a
// count of 0.
QJsonValue number(const std::optional<std::int32_t>& n) {
    return n ? QJsonValue(*n) : QJsonValue(QJsonValue::Null);
}

QString endWord(RunEnd end) {
    switch (end) {
        case RunEnd::Stopped:
            return QStringLiteral("stopped");
        case RunEnd::Failed:
            return QStringLiteral("failed");
        case RunEnd::Finished:
            break;
    }
    return QStringLiteral("finished");
}

QJsonObject engineObject(const EngineReport& e) {
    QJsonArray failed;
    for (const FailedRequest& f : e.failed) {
        failed.append(QJsonObject{{QStringLiteral("page"), f.page},
                                  {QStringLiteral("offset"), f.offset},
                                  {QStringLiteral("reason"), fromCoreText(f.reason)}});
    }
    QJsonObject o{{QStringLiteral("engine"), latin(gridName(e.engine))},
                  {QStringLiteral("total"), number(e.total)},
                  {QStringLiteral("pages"), e.pages},
                  {QStringLiteral("failed"), failed}};
    // Only an engine that stops by its site count gets these two keys; for the others they are
    // left out, not null.
    if (engineRow(e.engine).stopTest == StopTest::PastSiteCount) {
        o.insert(QStringLiteral("categories"), number(e.categories));
        o.insert(QStringLiteral("sites"), number(e.sites));
    }
    return o;
}

}  // namespace

// The result is an exclusive bound. With 5 rows, last is 4: text in any column of row 4 gives 5,
// otherwise the result is 4 and rows 1 to 3 are printed. Only the last row is tested, so an empty
// row further up still counts.
int firstRowAfterList(const ResultGrid& grid) {
    const int last = grid.rowCount() - 1;
    if (last < 1) {
        // A grid with just its header, or with no rows at all, gives 1, so a loop that starts at
        // row 1 does not run.
        return std::max(last + 1, 1);
    }
    for (int c = 0; c < grid.colCount(); ++c) {
        if (!grid.cell(c, last).empty()) {
            return last + 1;
        }
    }
    return last;
}

QByteArray tsvList(const ResultGrid& grid) {
    QByteArray out;
    const int end = firstRowAfterList(grid);
    for (int r = 1; r < end; ++r) {
        out += terminalSafeCore(grid.cell(GridColumn::Title, r)).toUtf8();
        out += '\t';
        out += terminalSafeCore(grid.cell(GridColumn::Address, r)).toUtf8();
        out += '\t';
        out += terminalSafeCore(grid.cell(GridColumn::Engine, r)).toUtf8();
        out += '\n';
    }
    return out;
}

QByteArray jsonList(const ResultGrid& grid, const RunReport* run) {
    QJsonArray rows;
    const int end = firstRowAfterList(grid);
    for (int r = 1; r < end; ++r) {
        rows.append(QJsonObject{
            {QStringLiteral("title"), fromCoreText(grid.cell(GridColumn::Title, r))},
            {QStringLiteral("address"), fromCoreText(grid.cell(GridColumn::Address, r))},
            {QStringLiteral("engine"), fromCoreText(grid.cell(GridColumn::Engine, r))}});
    }
    QJsonObject doc{{QStringLiteral("rows"), rows}};
    // A null run leaves the document with its rows alone.
    if (run) {
        QJsonArray engines;
        for (const EngineReport& e : run->engines) {
            engines.append(engineObject(e));
        }
        doc.insert(QStringLiteral("engines"), engines);
        doc.insert(QStringLiteral("end"), endWord(run->end));
        doc.insert(QStringLiteral("status"), fromCoreText(run->status));
        if (run->error) {
            doc.insert(QStringLiteral("error"), fromCoreText(*run->error));
        }
    }
    return jsonTerminalSafe(QJsonDocument(doc).toJson(QJsonDocument::Indented));
}

QByteArray skzList(const ResultGrid& grid) {
    return QByteArray::fromStdString(encodeResultList(grid));
}

}  // namespace skimora::cli
