#pragma once

#include <QAccessible>
#include <QLabel>
#include <QTimer>

namespace skimora {

// A label whose text changes all through a run (the status line, the count) and which screen
// readers follow. Its text is shown at once; its name, which is its text, is announced at once
// after a quiet spell and then at most once every kAnnouncePeriodMs, the last text always: a fast
// server changes the status many times a second, far more than anyone can listen to.
class AnnouncedLabel : public QLabel {
    Q_OBJECT
public:
    static constexpr int kAnnouncePeriodMs = 500;

    // role: what screen readers take the label for (the status line is the window's status bar).
    AnnouncedLabel(const QString& text, QAccessible::Role role, QWidget* parent = nullptr);

    QAccessible::Role role() const { return role_; }
    void showText(const QString& text);

signals:
    // Assistive tools were told of this text (Qt reports the accessible name change).
    void announced(const QString& text);

private:
    void announce();

    QAccessible::Role role_;
    QTimer pause_;  // runs for a period after each announcement
    bool due_ = false;
};

}  // namespace skimora
