#include "ListOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "CoreText.h"
#include "GridColumn.h"
#include "ResultListFormat.h"

namespace skimora::cli {

namespace {

QString displayed(std::string_view bytes) {
    return fromCoreText(bytes);
}

QString oneLine(std::string_view bytes) {
    QString s = displayed(bytes);
    for (QChar& c : s) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            c = QLatin1Char(' ');
        }
    }
    return s;
}

QString latin(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace

int firstRowAfterList(const ResultGrid& grid) {
    const int last = grid.rowCount() - 1;
    if (last < 1) {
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
        out += oneLine(grid.cell(GridColumn::Title, r)).toUtf8();
        out += '\t';
        out += oneLine(grid.cell(GridColumn::Address, r)).toUtf8();
        out += '\t';
        out += oneLine(grid.cell(GridColumn::Engine, r)).toUtf8();
        out += '\n';
    }
    return out;
}

QByteArray jsonList(const ResultGrid& grid, const RunReport* run) {
    QJsonArray rows;
    const int end = firstRowAfterList(grid);
    for (int r = 1; r < end; ++r) {
        rows.append(
            QJsonObject{{QStringLiteral("title"), displayed(grid.cell(GridColumn::Title, r))},
                        {QStringLiteral("address"), displayed(grid.cell(GridColumn::Address, r))},
                        {QStringLiteral("engine"), displayed(grid.cell(GridColumn::Engine, r))}});
    }
    QJsonObject doc{{QStringLiteral("rows"), rows}};
    if (run) {
        QJsonArray totals;
        for (EngineId e : kAllEngines) {
            totals.append(QJsonObject{{QStringLiteral("engine"), latin(gridName(e))},
                                      {QStringLiteral("total"), displayed(run->totals[e])}});
        }
        doc.insert(QStringLiteral("totals"), totals);
        doc.insert(QStringLiteral("status"), displayed(run->status));
        if (run->error) {
            doc.insert(QStringLiteral("error"), displayed(*run->error));
        }
    }
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

QByteArray skzList(const ResultGrid& grid) {
    return QByteArray::fromStdString(encodeResultList(grid));
}

}  // namespace skimora::cli
