#pragma once

#include <QAbstractTableModel>
#include <QHash>

#include "ResultGrid.h"

namespace skimora {

// Shows a ResultGrid: its row 0 as the header, every other row (the empty last row too) as a
// model row. It follows the grid's changes one row at a time, so the list grows during a run.
class ResultGridModel : public QAbstractTableModel, private ResultGridObserver {
    Q_OBJECT
public:
    explicit ResultGridModel(ResultGrid& grid, QObject* parent = nullptr);
    ~ResultGridModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The grid row a model row shows.
    static int gridRow(int modelRow) { return modelRow + 1; }

    // A cell is shown (and told to screen readers and tooltips) up to this many of its bytes:
    // more than any column shows. The grid keeps the whole cell.
    static constexpr std::size_t kShownBytes = 4096;

private:
    QString shownText(int col, int gridRow) const;
    qint64 cellKey(int col, int gridRow) const;

    void cellChanged(int col, int row) override;
    void rowsAboutToBeAppended(int first, int last) override;
    void rowsAppended() override;
    void aboutToReset() override;
    void reset() override;

    ResultGrid& grid_;
    bool inserting_ = false;
    // Whether each cell longer than kShownBytes is valid UTF-8 as a whole, which decides how
    // its shown part is decoded; learnt once per cell, forgotten when the cell changes.
    mutable QHash<qint64, bool> longCellIsUtf8_;
};

}  // namespace skimora
