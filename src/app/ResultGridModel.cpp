#include "ResultGridModel.h"

#include <QStringDecoder>
#include <QTextDocument>
#include <vector>

#include "CoreText.h"

namespace skimora {

namespace {

bool isUtf8(std::string_view bytes) {
    // In blocks, so that a cell of many megabytes is checked without a copy of its size.
    constexpr std::size_t kBlock = 64 * 1024;
    QStringDecoder utf8(QStringDecoder::Utf8);
    std::vector<QChar> decoded(static_cast<std::size_t>(utf8.requiredSpace(kBlock)));
    for (std::size_t at = 0; at < bytes.size() && !utf8.hasError(); at += kBlock) {
        const std::string_view block = bytes.substr(at, kBlock);
        utf8.appendToBuffer(decoded.data(),
                            QByteArrayView(block.data(), static_cast<qsizetype>(block.size())));
    }
    if (utf8.hasError()) {
        return false;
    }
    // The decoder waits for the rest of a character cut off at the end: that is no error to
    // it, but the cell is no UTF-8.
    std::size_t lead = bytes.size();
    while (lead > 0 && bytes.size() - lead < 4 &&
           (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80) {
        --lead;
    }
    if (lead == 0) {
        return bytes.empty();
    }
    const auto first = static_cast<unsigned char>(bytes[lead - 1]);
    const std::size_t length = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
    return lead - 1 + length == bytes.size();
}

}  // namespace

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
