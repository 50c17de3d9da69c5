#pragma once

#include <QTableView>

class QMenu;

namespace skimora {

// The view of the result list. Tab and Shift+Tab (and Ctrl+Tab, Ctrl+Shift+Tab) leave it for
// the window's next or previous control; the arrows move between its cells. The title column
// takes whatever width the window gives beyond the other columns, never less than its own
// starting width. Ctrl++ and Ctrl+- widen and narrow the column of the current cell, Ctrl+0 fits
// every column to its contents; the context menu offers the same. Coming to the list, the focus
// is always in sight: a current cell scrolled out of view (the list followed new rows, or the
// wheel turned it) gives way to the nearest cell in view, and the view stays where it is.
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
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void resizeCurrentColumn(int by);
    void giveTitleTheRest();
    void moveCurrentCellIntoSight();

    int titleWidth_ = 0;
    QMenu* menu_ = nullptr;  // made when first asked for
};

}  // namespace skimora
