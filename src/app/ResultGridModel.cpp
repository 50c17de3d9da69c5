#include "ResultGridModel.h"

#include <QTextDocument>

#include "CoreText.h"
#include "Utf8.h"

namespace skimora {

ResultGridModel::ResultGridModel(ResultGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {
    grid_.setObserver(this);
}

ResultGridModel::~ResultGridModel() {
    grid_.setObserver(nullptr);
}

int ResultGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(grid_.rowCount() - 1, 0);
}

int ResultGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.colCount();
}

QVariant ResultGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const int row = gridRow(index.row());
    if (role == Qt::ToolTipRole && grid_.cell(index.column(), row).empty()) {
        return {};
    }
    const QString shown = shownText(index.column(), row);
    if (role == Qt::ToolTipRole && Qt::mightBeRichText(shown)) {
        // A tooltip reads text that looks like markup as markup; a page's title is shown as the
        // characters it holds.
        return QStringLiteral("<p style='white-space:pre'>") + shown.toHtmlEscaped() +
               QStringLiteral("</p>");
    }
    return shown;
}

qint64 ResultGridModel::cellKey(int col, int row) const {
    return static_cast<qint64>(row) * grid_.colCount() + col;
}

QString ResultGridModel::shownText(int col, int row) const {
    const std::string_view cell = grid_.cell(col, row);
    if (cell.size() <= kShownBytes) {
        return fromCoreText(cell);
    }
    // A cell of megabytes is decoded, measured and elided only as far as a column can show
    // it; decoded as the whole cell would be, so the part shown reads as it would in full.
    auto known = longCellIsUtf8_.constFind(cellKey(col, row));
    if (known == longCellIsUtf8_.constEnd()) {
        known = longCellIsUtf8_.insert(cellKey(col, row), isUtf8(cell));
    }
    std::size_t cut = kShownBytes;
    QString shown;
    if (*known) {
        while (cut > 0 && (static_cast<unsigned char>(cell[cut]) & 0xC0) == 0x80) {
            --cut;  // not inside a character
        }
        shown = QString::fromUtf8(cell.data(), static_cast<qsizetype>(cut));
    } else {
        shown = QString::fromLatin1(cell.data(), static_cast<qsizetype>(cut));
    }
    return shown + QChar(0x2026);  // the cell goes on
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return shownText(section, 0);
    }
    return section + 1;
}

void ResultGridModel::cellChanged(int col, int row) {
    longCellIsUtf8_.remove(cellKey(col, row));
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    const QModelIndex at = index(row - 1, col);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::ToolTipRole});
}

void ResultGridModel::rowsAboutToBeAppended(int first, int last) {
    // Grid row 0 is the header: a grid that gets its first row has no new model row.
    inserting_ = first >= 1;
    if (inserting_) {
        beginInsertRows(QModelIndex(), first - 1, last - 1);
    }
}

void ResultGridModel::rowsAppended() {
    if (inserting_) {
        endInsertRows();
    }
}

void ResultGridModel::aboutToReset() {
    beginResetModel();
    longCellIsUtf8_.clear();
}

void ResultGridModel::reset() {
    endResetModel();
}

}  // namespace skimora
