#pragma once

#include <QTableView>

class QMenu;

namespace skimora {

// The view of the result list. Tab and Shift+Tab (and Ctrl+Tab, Ctrl+Shift+Tab) leave it for
// the window's next or previous control; the arrows move between its cells. The title column
// takes whatever width the window gives beyond the other columns, never less than its own
// starting width. Ctrl++ and Ctrl+- widen and narrow the column of the current cell, Ctrl+0 fits
// every column to its contents; the context menu offers the same.
class ResultListView : public QTableView {
    Q_OBJECT
public:
    explicit ResultListView(QWidget* parent = nullptr);

    // The title column's least width, its starting width.
    void setTitleWidth(int width);

    void widenCurrentColumn();
    void narrowCurrentColumn();
    void fitColumnsToContents();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void resizeCurrentColumn(int by);
    void giveTitleTheRest();

    int titleWidth_ = 0;
    QMenu* menu_ = nullptr;  // made when first asked for
};

}  // namespace skimora
