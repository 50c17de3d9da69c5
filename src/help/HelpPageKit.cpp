#include "HelpPageKit.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace skimora {

namespace {

const QColor kHeadingBlue(0, 0, 255);
constexpr int kLineIndent = 28;  // examples stand out from the running text
constexpr int kGap = 8;          // between paragraphs
constexpr int kLineSpacing = 2;

// Layouts drop blanks at the ends of a label's text; segments of one line need them kept.
QString keepEdgeBlanks(QString s) {
    for (qsizetype i = 0; i < s.size() && s[i] == u' '; ++i) {
        s[i] = QChar(0x00A0);
    }
    for (qsizetype i = s.size() - 1; i >= 0 && s[i] == u' '; --i) {
        s[i] = QChar(0x00A0);
    }
    return s;
}

QPushButton* makePageButton(const char* name, const QString& caption, int minWidth) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(minWidth);
    b->setAutoDefault(false);
    return b;
}

// The box is filled with the tooltip colour; its text takes the matching text colour, which
// is black on the usual palettes and stays readable on dark ones.
QScrollArea* makeFramedBox() {
    auto* area = new QScrollArea;
    area->setFrameStyle(QFrame::Box | QFrame::Sunken);
    area->setWidgetResizable(true);
    QPalette p = area->palette();
    for (auto role : {QPalette::Window, QPalette::Base}) {
        p.setColor(role, p.color(QPalette::ToolTipBase));
    }
    for (auto role : {QPalette::WindowText, QPalette::Text}) {
        p.setColor(role, p.color(QPalette::ToolTipText));
    }
    area->setPalette(p);
    area->setBackgroundRole(QPalette::Window);
    area->viewport()->setBackgroundRole(QPalette::Window);
    return area;
}

}  // namespace

QFont helpFont(int pixelSize, bool bold) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QFont helpLineFont(HelpLineStyle style) {
    switch (style) {
        case HelpLineStyle::Text:
            return helpFont(13, false);
        case HelpLineStyle::Example:
            return helpFont(12, true);
        case HelpLineStyle::Step:
        case HelpLineStyle::Small:
            break;
    }
    return helpFont(11, true);
}

QLabel* makeHelpHeading(const QString& text, int pixelSize, const QString& name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(helpFont(pixelSize, true));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kHeadingBlue);
    label->setPalette(p);
    return label;
}

// ---- HelpLine

void HelpLine::add(QWidget* w) {
    // The last item of the row is the stretch that keeps the line to the left.
    row_->insertWidget(row_->count() - 1, w, 0, Qt::AlignVCenter);
}

QLabel* HelpLine::addText(const QString& s) {
    auto* label = new QLabel(keepEdgeBlanks(s));
    label->setTextFormat(Qt::PlainText);
    label->setFont(helpLineFont(style_));
    add(label);
    return label;
}

HelpLine& HelpLine::text(const QString& s) {
    addText(s);
    return *this;
}

HelpLine& HelpLine::copyable(const QString& s) {
    addText(s)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return *this;
}

HelpLine& HelpLine::column(const QString& s, int width) {
    addText(s)->setMinimumWidth(width);
    return *this;
}

HelpLink* HelpLine::addLink(const char* name, const QString& s, bool followable) {
    auto* link = new HelpLink(s, helpLineFont(style_), followable);
    link->setObjectName(QString::fromLatin1(name));
    add(link);
    return link;
}

HelpLine& HelpLine::word(const char* name, const QString& s) {
    addLink(name, s, false);
    return *this;
}

HelpLine& HelpLine::widget(QWidget* w) {
    add(w);
    return *this;
}

// ---- HelpBox

HelpLine HelpBox::line(HelpLineStyle style) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(style == HelpLineStyle::Example ? kLineIndent : 0, 0, 0, 0);
    row->addStretch(1);
    column_->insertLayout(column_->count() - 1, row);
    return HelpLine(row, style);
}

void HelpBox::gap() {
    column_->insertSpacing(column_->count() - 1, kGap);
}

HelpBox HelpBox::beside(QWidget* right) {
    auto* split = new QHBoxLayout;
    split->setSpacing(12);
    auto* left = new QVBoxLayout;
    left->setSpacing(kLineSpacing);
    left->addStretch(1);
    split->addLayout(left, 0);
    split->addWidget(right, 1, Qt::AlignTop);
    column_->insertLayout(column_->count() - 1, split);
    return HelpBox(left);
}

// ---- HelpTopic

HelpTopic makeHelpTopic(const HelpTopicNames& names, const QString& heading) {
    auto* panel = new QWidget;
    panel->setObjectName(QString::fromLatin1(names.panel));

    auto* page = new QVBoxLayout(panel);
    page->setContentsMargins(12, 6, 12, 12);
    page->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(
        makeHelpHeading(heading, 24, QString::fromLatin1(names.panel) + QStringLiteral("Head")));
    top->addStretch(1);
    HelpTopic t{panel,
                makePageButton(names.contents, QStringLiteral("Contents"), 75),
                makePageButton(names.prev, QStringLiteral("<<"), 48),
                makePageButton(names.next, QStringLiteral(">>"), 48),
                makePageButton(names.close, QStringLiteral("Close"), 48),
                HelpBox(nullptr)};
    t.prev->setAccessibleName(QStringLiteral("Previous page"));
    t.next->setAccessibleName(QStringLiteral("Next page"));
    for (QPushButton* b : {t.contents, t.prev, t.next, t.close}) {
        top->addWidget(b, 0, Qt::AlignTop);
    }
    page->addLayout(top);

    QScrollArea* area = makeFramedBox();
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(kLineSpacing);
    column->addStretch(1);
    area->setWidget(inside);
    page->addWidget(area, 1);

    t.box = HelpBox(column);
    return t;
}

}  // namespace skimora
