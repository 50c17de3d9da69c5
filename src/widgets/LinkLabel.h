#pragma once

#include <QLabel>

namespace skimora {

// A label that acts as a link, in both windows. A click reports clicked(). A followable link
// also takes the keyboard focus from Tab, shows where it is with the style's focus mark and
// reports activated() for Enter, Return and Space; to assistive tools it is a link named by its
// text (its accessible name where one is set), with a press action that reports activated().
// A label that only looks like a link is plain text to them and takes no focus.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(bool followable = true, QWidget* parent = nullptr);

    bool followable() const { return followable_; }

    // What Enter, Space and the assistive press action do.
    void activate();

signals:
    void clicked();
    void activated();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool followable_;
};

}  // namespace skimora
