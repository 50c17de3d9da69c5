#pragma once

#include <QFrame>
#include <QPixmap>
#include <QToolButton>

namespace skimora {

// A picture box of a help page: the picture is drawn unscaled from its top-left corner and
// cut to the box, so a picture of a whole tab shows its upper left part at its real size.
// Without a picture the box stays empty. To screen readers a picture, named by what it shows.
class HelpPicture : public QFrame {
    Q_OBJECT
public:
    HelpPicture(QSize boxSize, QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize boxSize_;
    QPixmap picture_;
};

// A flat picture of one of the main window's buttons, shown inside a page's text. It does
// nothing and takes no focus; to screen readers it is a picture, not a button.
class HelpButtonPicture : public QToolButton {
    Q_OBJECT
public:
    explicit HelpButtonPicture(QWidget* parent = nullptr);
};

}  // namespace skimora
