#pragma once

#include <QAbstractTableModel>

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

private:
    void cellChanged(int col, int row) override;
    void rowsAboutToBeAppended(int first, int last) override;
    void rowsAppended() override;
    void aboutToReset() override;
    void reset() override;

    ResultGrid& grid_;
    bool inserting_ = false;
};

}  // namespace skimora
