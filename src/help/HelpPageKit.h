#pragma once

#include <QLabel>
#include <QObject>
#include <QScrollArea>
#include <QString>

#include "HelpLink.h"

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace skimora {

// The kinds of line in a topic page's box, each with its own type.
enum class HelpLineStyle {
    Text,     // running text, 13 px
    Step,     // numbered steps, bold 11 px
    Example,  // search examples, bold 12 px, indented
    Small,    // small print, bold 11 px
};

// The application font at a stated pixel size, scaled to the desktop's text size.
QFont helpFont(int pixelSize, bool bold);
QFont helpLineFont(HelpLineStyle style);

// The green of the link words, readable on the background they stand on.
QColor helpLinkColor(const QColor& background, const QFont& font);

// One page of the help window. To screen readers a page named by its heading: when the focus
// comes to a control of a page it was not on, they name the page as the control's new place.
class HelpPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The text of its heading.
    QString title() const;
};

// A page's blue bold heading; to screen readers a heading.
class HelpHeading : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// A blue bold line: a page's heading, or (heading false) a plain line in the headings' look.
QLabel* makeHelpHeading(const QString& text, int pixelSize, const QString& name,
                        const QColor& background, bool heading = true);

// One paragraph of a page's box: its lines, as they are laid out, and its text as one piece, so
// that screen readers read its sentences whole; the links and pictures in it are its parts.
class HelpParagraph : public QWidget {
    Q_OBJECT
public:
    explicit HelpParagraph(QWidget* parent = nullptr);

    QVBoxLayout* lines() const { return lines_; }
    QString sentences() const { return sentences_.simplified(); }
    const QList<QWidget*>& parts() const { return parts_; }

    void addText(const QString& s) { sentences_ += s; }
    void endLine() { sentences_ += u' '; }
    void addPart(QWidget* w) { parts_ << w; }

private:
    QVBoxLayout* lines_;
    QString sentences_;
    QList<QWidget*> parts_;
};

// One line of a page, built from left to right out of plain text, link words and widgets.
class HelpLine {
public:
    HelpLine(QHBoxLayout* row, HelpLineStyle style, HelpParagraph* paragraph, QColor background)
        : row_(row), style_(style), paragraph_(paragraph), background_(background) {}

    HelpLine& text(const QString& s);
    // Plain text the reader may want to copy, such as an address.
    HelpLine& copyable(const QString& s);
    // A fixed-width first column, so that a run of lines lines up.
    HelpLine& column(const QString& s, int width);
    template <class Receiver>
    HelpLine& link(const char* name, const QString& s, Receiver* receiver,
                   void (Receiver::*slot)()) {
        QObject::connect(addLink(name, s, true), &HelpLink::clicked, receiver, slot);
        return *this;
    }
    // A word with the look of a link that leads nowhere.
    HelpLine& word(const char* name, const QString& s);
    HelpLine& widget(QWidget* w);

private:
    HelpLink* addLink(const char* name, const QString& s, bool followable);
    QLabel* addText(const QString& s);
    void add(QWidget* w);

    QHBoxLayout* row_;
    HelpLineStyle style_;
    HelpParagraph* paragraph_;
    QColor background_;
};

// The lines of a column of a page's box, top to bottom, in paragraphs that a gap ends.
class HelpBox {
public:
    HelpBox(QVBoxLayout* column, QColor background) : column_(column), background_(background) {}

    HelpLine line(HelpLineStyle style = HelpLineStyle::Text);
    void text(const QString& s) { line().text(s); }
    void step(const QString& s) { line(HelpLineStyle::Step).text(s); }
    void example(const QString& s) { line(HelpLineStyle::Example).text(s); }
    void small(const QString& s) { line(HelpLineStyle::Small).text(s); }
    void gap();
    // Splits the rest of the column: the returned lines run on the left, `right` stands
    // beside them at the top.
    HelpBox beside(QWidget* right);

private:
    QVBoxLayout* column_;
    QColor background_;
    HelpParagraph* paragraph_ = nullptr;  // the one lines go into now
};

// The framed box of a topic page. It scrolls when a large font makes the text outgrow it, and
// takes the keyboard focus only then, for the arrow and page keys; it is named after its page.
class HelpTextBox : public QScrollArea {
    Q_OBJECT
public:
    explicit HelpTextBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};

struct HelpTopicNames {
    const char* panel;
    const char* contents;
    const char* prev;
    const char* next;
    const char* close;
};

// A topic page: the heading and the four buttons in a row at the top, under them the framed
// box with the page's text.
struct HelpTopic {
    QWidget* panel;
    QPushButton* contents;
    QPushButton* prev;
    QPushButton* next;
    QPushButton* close;
    HelpBox box;
};

HelpTopic makeHelpTopic(const HelpTopicNames& names, const QString& heading);

}  // namespace skimora
