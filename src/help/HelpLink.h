#pragma once

#include <QLabel>

namespace skimora {

// A green underlined word of the help pages. A followable one reports clicks and can be
// reached with Tab and followed with Enter or Space; a plain one only looks like a link.
class HelpLink : public QLabel {
    Q_OBJECT
public:
    HelpLink(const QString& text, const QFont& base, bool followable, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace skimora
