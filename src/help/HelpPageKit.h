#pragma once

#include <QObject>
#include <QString>

#include "HelpLink.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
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

// The system's UI font family at a fixed pixel size.
QFont helpFont(int pixelSize, bool bold);
QFont helpLineFont(HelpLineStyle style);

// A blue bold heading.
QLabel* makeHelpHeading(const QString& text, int pixelSize, const QString& name);

// One line of a page, built from left to right out of plain text, link words and widgets.
class HelpLine {
public:
    HelpLine(QHBoxLayout* row, HelpLineStyle style) : row_(row), style_(style) {}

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
};

// The lines of a column of a page's box, top to bottom.
class HelpBox {
public:
    explicit HelpBox(QVBoxLayout* column) : column_(column) {}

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
};

struct HelpTopicNames {
    const char* panel;
    const char* contents;
    const char* prev;
    const char* next;
    const char* close;
};

// A topic page: the heading and the four buttons in a row at the top, under them the framed
// box with the page's text. The box scrolls when a large font makes the text outgrow it.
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
