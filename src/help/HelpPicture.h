#pragma once

#include <QFrame>
#include <QPixmap>

namespace skimora {

// A picture box of a help page: the picture is drawn unscaled from its top-left corner and
// cut to the box, so a picture of a whole tab shows its upper left part at its real size.
// Without a picture the box stays empty.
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

}  // namespace skimora
