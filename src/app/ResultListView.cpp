#include "ResultListView.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

namespace skimora {

namespace {

const QKeySequence kWiden(Qt::CTRL | Qt::Key_Plus);
const QKeySequence kNarrow(Qt::CTRL | Qt::Key_Minus);
const QKeySequence kFit(Qt::CTRL | Qt::Key_0);

}  // namespace

ResultListView::ResultListView(QWidget* parent) : QTableView(parent) {
    // The list is one stop of the window's Tab order, not a ring of its cells.
    setTabKeyNavigation(false);
}

void ResultListView::setTitleWidth(int width) {
    titleWidth_ = width;
    setColumnWidth(0, width);
}

void ResultListView::resizeCurrentColumn(int by) {
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const int least = horizontalHeader()->minimumSectionSize();
    setColumnWidth(column, std::max(least, columnWidth(column) + by));
    scrollTo(currentIndex());
}

void ResultListView::widenCurrentColumn() {
    resizeCurrentColumn(4 * fontMetrics().averageCharWidth());
}

void ResultListView::narrowCurrentColumn() {
    resizeCurrentColumn(-4 * fontMetrics().averageCharWidth());
}

void ResultListView::fitColumnsToContents() {
    // A cell can be far wider than the list: no column is made wider than the list shows.
    const int widest = std::max(viewport()->width(), horizontalHeader()->minimumSectionSize());
    for (int column = 0; column < horizontalHeader()->count(); ++column) {
        resizeColumnToContents(column);
        setColumnWidth(column, std::min(columnWidth(column), widest));
    }
}

void ResultListView::giveTitleTheRest() {
    if (titleWidth_ <= 0 || horizontalHeader()->count() == 0) {
        return;
    }
    int others = 0;
    for (int column = 1; column < horizontalHeader()->count(); ++column) {
        others += columnWidth(column);
    }
    setColumnWidth(0, std::max(titleWidth_, viewport()->width() - others));
}

void ResultListView::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        // Ctrl+Tab is the way out of a control that keeps Tab for itself elsewhere: here too.
        const bool back =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(!back);
        return;
    }
    // Shift is no part of these keys: plus is a shifted key on many keyboards.
    const auto modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
            case Qt::Key_Plus:
            case Qt::Key_Equal:  // the plus key, unshifted
                widenCurrentColumn();
                return;
            case Qt::Key_Minus:
                narrowCurrentColumn();
                return;
            case Qt::Key_0:
                fitColumnsToContents();
                return;
            default:
                break;
        }
    }
    QTableView::keyPressEvent(event);
}

void ResultListView::focusInEvent(QFocusEvent* event) {
    // A click makes the cell under the mouse the current one itself.
    if (event->reason() != Qt::MouseFocusReason) {
        moveCurrentCellIntoSight();
    }
    QTableView::focusInEvent(event);
}

void ResultListView::moveCurrentCellIntoSight() {
    if (!model() || !selectionModel() || model()->rowCount(rootIndex()) == 0 ||
        model()->columnCount(rootIndex()) == 0) {
        return;
    }
    const QRect view = viewport()->rect();
    const QModelIndex current = currentIndex();
    const auto rowInSight = [&](int row) {
        const int top = rowViewportPosition(row);
        return top >= 0 && top + rowHeight(row) <= view.height();
    };
    const auto columnInSight = [&](int column) {
        const int left = columnViewportPosition(column);
        return !isColumnHidden(column) && left < view.width() && left + columnWidth(column) > 0;
    };
    if (current.isValid() && rowInSight(current.row()) && columnInSight(current.column())) {
        return;
    }
    // The rows wholly in view, and of them the one nearest to the current cell.
    int first = rowAt(0);
    int last = rowAt(view.height() - 1);
    if (first < 0) {
        return;
    }
    if (last < 0) {
        last = model()->rowCount(rootIndex()) - 1;
    }
    if (!rowInSight(first) && first < last) {
        ++first;
    }
    if (!rowInSight(last) && last > first) {
        --last;
    }
    const int row = current.isValid() ? std::clamp(current.row(), first, last) : first;
    int column = current.isValid() ? current.column() : -1;
    if (column < 0 || !columnInSight(column)) {
        const int leftmost = columnAt(0);
        const int rightmost = columnAt(view.width() - 1);
        column = (column > rightmost && rightmost >= 0) ? rightmost : std::max(leftmost, 0);
    }
    // Without the scroll a new current cell brings: the view stays as the user left it.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(model()->index(row, column, rootIndex()),
                                      QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
}

void ResultListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    giveTitleTheRest();
}

void ResultListView::contextMenuEvent(QContextMenuEvent* event) {
    if (!menu_) {
        menu_ = new QMenu(this);
        menu_->addAction(tr("&Widen Column"), kWiden, this, &ResultListView::widenCurrentColumn);
        menu_->addAction(tr("&Narrow Column"), kNarrow, this, &ResultListView::narrowCurrentColumn);
        menu_->addAction(tr("&Fit Columns to Contents"), kFit, this,
                         &ResultListView::fitColumnsToContents);
    }
    // From the keyboard the menu opens at the current cell, not where the mouse happens to be.
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid()) {
        at = viewport()->mapToGlobal(visualRect(currentIndex()).center());
    }
    menu_->popup(at);
}

}  // namespace skimora
