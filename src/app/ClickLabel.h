#pragma once

#include <QFrame>

#include "LinkLabel.h"

namespace skimora {

// A link of the main window: it reports clicks and double-clicks, shows the pointing hand, and
// can be reached with the keyboard and followed with Enter or Space (activated()).
class ClickLabel : public LinkLabel {
    Q_OBJECT
public:
    explicit ClickLabel(const QString& text = QString(), QWidget* parent = nullptr);

signals:
    void doubleClicked();
    void mouseMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool afterDoubleClick_ = false;
};

// A panel that reports clicks on itself (not on its children). A double-click is one click:
// the panel has no double-click of its own. To screen readers a group of controls, with a press
// action that does what its click does.
class ClickPanel : public QFrame {
    Q_OBJECT
public:
    explicit ClickPanel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool afterDoubleClick_ = false;
};

}  // namespace skimora
