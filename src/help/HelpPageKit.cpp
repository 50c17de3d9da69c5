/*
 * Assembles the topic pages of the help window out of labels, link words and buttons.
 * makeHelpTopic() builds a page's frame and hands back a HelpBox; page code calls its line() and
 * chains calls on the HelpLine that returns. Text goes two ways: into a label of the row, and into
 * the HelpParagraph that collects whole sentences for screen readers. The columns and rows that
 * take this text end in a stretch that must be there first, since new items are inserted just
 * before it.
 */
#include "HelpPageKit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QVBoxLayout>

#include "DesktopScale.h"
#include "ReadableColor.h"
#include "ScreenPlacement.h"

namespace skimora {

namespace {

const QColor kHeadingBlue(0, 0, 255);
const QColor kLinkGreen(0, 128, 0);
constexpr int kLineIndent = 28;  // examples stand out from the running text
constexpr int kGap = 8;          // between paragraphs
constexpr int kLineSpacing = 2;

// Layouts drop blanks at the ends of a label's text; segments of one line need them kept.
QString keepEdgeBlanks(QString s) {
    // " and " gets a no-break space at both ends, while blanks between words stay as they are. In
    // a string of blanks this loop replaces them all, so the second one stops at once.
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
    b->setMinimumWidth(scaled(minWidth));
    b->setAutoDefault(false);
    return b;
}

// The box is filled with the tooltip colour and its text takes the matching text colour.
HelpTextBox* makeFramedBox(const TextColors& colors) {
    auto* area = new HelpTextBox;
    area->setFrameStyle(QFrame::Box | QFrame::Sunken);
    area->setWidgetResizable(true);
    QPalette p = area->palette();
    for (auto role : {QPalette::Window, QPalette::Base}) {
        p.setColor(role, colors.background);
    }
    for (auto role : {QPalette::WindowText, QPalette::Text}) {
        p.setColor(role, colors.text);
    }
    area->setPalette(p);
    area->setBackgroundRole(QPalette::Window);
    area->viewport()->setBackgroundRole(QPalette::Window);
    return area;
}

}  // namespace

QFont helpFont(int pixelSize, bool bold) {
    return scaledFont(pixelSize, bold);
}

// Step and Small share the bold 11 px return at the end. With no default case, a compiler can warn
// when a new style is left out.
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

QColor helpLinkColor(const QColor& background, const QFont& font) {
    return readableColor(kLinkGreen, background, neededContrast(font));
}

QLabel* makeHelpHeading(const QString& text, int pixelSize, const QString& name,
                        const QColor& background, bool heading) {
    // The class matters, not just the look: HelpPage::title() searches for a HelpHeading, so a
    // plain QLabel is never taken for the page's name.
    QLabel* label = heading ? new HelpHeading : new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(helpFont(pixelSize, true));
    label->setText(text);
    QPalette p = label->palette();
    // The font must be set by now, as the contrast asked for depends on it.
    p.setColor(QPalette::WindowText,
               readableColor(kHeadingBlue, background, neededContrast(label->font())));
    label->setPalette(p);
    return label;
}

// ---- HelpPage

QString HelpPage::title() const {
    // Searches nested children too. A page without a heading gives an empty title, and "Advanced
    // Mode" with two blanks comes out with one.
    const auto* heading = findChild<HelpHeading*>();
    return heading ? heading->text().simplified() : QString();
}

// ---- HelpParagraph

HelpParagraph::HelpParagraph(QWidget* parent) : QWidget(parent), lines_(new QVBoxLayout(this)) {
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(scaled(kLineSpacing));
}

// ---- HelpLine

void HelpLine::add(QWidget* w) {
    // The last item of the row is the stretch that keeps the line to the left.
    row_->insertWidget(row_->count() - 1, w, 0, Qt::AlignVCenter);
}

// The label shows the no-break spaces, but the paragraph gets the text as passed, so that its
// ordinary blanks can be collapsed in sentences().
QLabel* HelpLine::addText(const QString& s) {
    auto* label = new QLabel(keepEdgeBlanks(s));
    label->setTextFormat(Qt::PlainText);
    label->setFont(helpLineFont(style_));
    paragraph_->addText(s);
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

// The width is a minimum in unscaled pixels, so a longer text still pushes the next item right.
// The extra blank is not shown; it keeps the column's text from running into the next word when
// read out.
HelpLine& HelpLine::column(const QString& s, int width) {
    addText(s)->setMinimumWidth(scaled(width));
    paragraph_->addText(QStringLiteral(" "));
    return *this;
}

HelpLink* HelpLine::addLink(const char* name, const QString& s, bool followable) {
    const QFont font = helpLineFont(style_);
    auto* link = new HelpLink(s, font, followable, background_);
    link->setObjectName(QString::fromLatin1(name));
    paragraph_->addText(s);
    // A word that leads nowhere is still part of the sentence, but is not listed among the
    // paragraph's parts.
    if (followable) {
        paragraph_->addPart(link);
    }
    add(link);
    return link;
}

HelpLine& HelpLine::word(const char* name, const QString& s) {
    addLink(name, s, false);
    return *this;
}

// Adds no text, so the widget shows up in the paragraph's parts and not in its sentences.
HelpLine& HelpLine::widget(QWidget* w) {
    paragraph_->addPart(w);
    add(w);
    return *this;
}

// ---- HelpBox

HelpLine HelpBox::line(HelpLineStyle style) {
    if (!paragraph_) {
        paragraph_ = new HelpParagraph;
        column_->insertWidget(column_->count() - 1, paragraph_);
    } else {
        // Puts a blank between the last word of the line before and the first of this one; a
        // surplus blank does no harm, as sentences() collapses runs.
        paragraph_->endLine();
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(style == HelpLineStyle::Example ? scaled(kLineIndent) : 0, 0, 0, 0);
    // Must come before the HelpLine is used: add() inserts at count() - 1, which is 0 for the
    // first item only because this stretch is there.
    row->addStretch(1);
    paragraph_->lines()->addLayout(row);
    return HelpLine(row, style, paragraph_, background_);
}

void HelpBox::gap() {
    // Only forgets the paragraph, which stays in the column; the next line() starts a new one
    // below the space.
    paragraph_ = nullptr;
    column_->insertSpacing(column_->count() - 1, scaled(kGap));
}

// The returned box has its own column and its own current paragraph. This box forgets its
// paragraph, so lines added to it later go below the split and not into the text above it.
HelpBox HelpBox::beside(QWidget* right) {
    paragraph_ = nullptr;
    auto* split = new QHBoxLayout;
    split->setSpacing(scaled(12));
    auto* left = new QVBoxLayout;
    left->setSpacing(scaled(kLineSpacing));
    left->addStretch(1);
    split->addLayout(left, 0);
    split->addWidget(right, 1, Qt::AlignTop);
    column_->insertLayout(column_->count() - 1, split);
    return HelpBox(left, background_);
}

// ---- HelpTextBox

HelpTextBox::HelpTextBox(QWidget* parent) : QScrollArea(parent) {
    // Until the first layout nothing can scroll, so the box starts out of the tab order; the range
    // signals below bring it in or take it out again.
    setFocusPolicy(Qt::NoFocus);
    scrollToFocus(this);
    const auto scrollable = [this] {
        // Looks at both bars whichever one changed, so that one bar falling to zero does not take
        // the focus away while the other can still scroll.
        const bool can = verticalScrollBar()->maximum() > 0 || horizontalScrollBar()->maximum() > 0;
        setFocusPolicy(can ? Qt::StrongFocus : Qt::NoFocus);
    };
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, scrollable);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, scrollable);
}

bool HelpTextBox::event(QEvent* event) {
    // The base class paints the frame here, so it has to run first or it would cover the focus
    // mark.
    const bool done = QScrollArea::event(event);
    if (event->type() == QEvent::Paint && hasFocus()) {
        // Drawn over the frame, where the style draws no mark of its own; the style finds the
        // colours on either side of it, the box's and the page's.
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
    return done;
}

// ---- HelpTopic

HelpTopic makeHelpTopic(const HelpTopicNames& names, const QString& heading) {
    // Made without a parent; the caller must put the panel into a layout, which then owns it and
    // everything in it.
    auto* panel = new HelpPage;
    panel->setObjectName(QString::fromLatin1(names.panel));

    auto* page = new QVBoxLayout(panel);
    page->setContentsMargins(scaled(12), scaled(6), scaled(12), scaled(12));
    page->setSpacing(scaled(6));

    auto* top = new QHBoxLayout;
    top->setSpacing(scaled(2));
    top->addWidget(makeHelpHeading(heading, 24,
                                   QString::fromLatin1(names.panel) + QStringLiteral("Head"),
                                   panel->palette().color(QPalette::Window)));
    top->addStretch(1);
    // The box is a placeholder without a column until the last assignment below; calling line() on
    // it before that would go through a null pointer.
    HelpTopic t{panel,
                makePageButton(names.contents, QStringLiteral("Contents"), 75),
                makePageButton(names.prev, QStringLiteral("<<"), 48),
                makePageButton(names.next, QStringLiteral(">>"), 48),
                makePageButton(names.close, QStringLiteral("Close"), 48),
                HelpBox(nullptr, QColor())};
    t.prev->setAccessibleName(QStringLiteral("Previous page"));
    t.next->setAccessibleName(QStringLiteral("Next page"));
    for (QPushButton* b : {t.contents, t.prev, t.next, t.close}) {
        top->addWidget(b, 0, Qt::AlignTop);
    }
    page->addLayout(top);

    // The box and the link words in it use this background, while the heading above stands on the
    // panel's own window colour.
    const TextColors colors = tooltipColors(panel->palette());
    HelpTextBox* area = makeFramedBox(colors);
    area->setAccessibleName(QString(heading).simplified());
    auto* inside = new QWidget;
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(scaled(10), scaled(8), scaled(10), scaled(8));
    column->setSpacing(scaled(kLineSpacing));
    column->addStretch(1);
    area->setWidget(inside);
    page->addWidget(area, 1);

    t.box = HelpBox(column, colors.background);
    return t;
}

}  // namespace skimora
