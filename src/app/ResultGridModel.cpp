#include "ResultGridModel.h"

#include "CoreText.h"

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
    const std::string_view text = grid_.cell(index.column(), gridRow(index.row()));
    if (role == Qt::ToolTipRole && text.empty()) {
        return {};
    }
    return fromCoreText(text);
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return fromCoreText(grid_.cell(section, 0));
    }
    return section + 1;
}

void ResultGridModel::cellChanged(int col, int row) {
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
}

void ResultGridModel::reset() {
    endResetModel();
}

}  // namespace skimora
