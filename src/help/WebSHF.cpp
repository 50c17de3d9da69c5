/*
 * Runs the help window as a stack of pages of which one shows at a time. Showing the window,
 * asking for its page or giving it pictures first goes through ensurePages, which builds the pages
 * once. The click handlers each name a target page and hand it to showPage, so moving about only
 * changes the stack's current widget. Closing hides the window, and its pages and pictures stay
 * for the next showing.
 */
#include "WebSHF.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QWindow>

#include "HelpPageKit.h"
#include "HelpPicture.h"

namespace skimora {

namespace {

const QPoint kStartPosition(87, 103);
const QSize kStartOuterSize(670, 433);

}  // namespace

THelpForm::THelpForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("HelpForm"));
    setFont(helpFont(11, false));
    // The window lives until the program ends; closing it only hides it.
    setAttribute(Qt::WA_QuitOnClose, false);

    pages_ = new QStackedLayout(this);
    // The pages reach the window's edges; the style's default layout margins would leave a rim
    // around them.
    pages_->setContentsMargins(0, 0, 0, 0);
    // move() places the outer frame, but resize() sets the size inside it, so showEvent corrects
    // the size later.
    move(kStartPosition);
    resize(kStartOuterSize);
}

void THelpForm::ensurePages() {
    // The pages are made the first time anything needs them, most often never: the program
    // starts without waiting for a manual its user may not open.
    if (pagesMade_) {
        return;
    }
    // Set before the builders run, so that a call back into ensurePages from one of them returns
    // at once instead of building a second set.
    pagesMade_ = true;
    HPanel0 = buildContents();
    Hpanel1 = buildOverview();
    Hpanel2 = buildSearchingModes();
    Hpanel3 = buildAdvancedMode();
    hpanel4 = buildAdvancedModeContinued();
    hpanel5 = buildAnyKeyword();
    hpanel6 = buildAllKeywords();
    hpanel7 = buildAdvanced();
    hpanel8 = buildSetup();
    hpanel9 = buildSearch();
    Hpanel10 = buildStop();
    hpanel11 = buildSkip();
    hpanel12 = buildExit();
    for (QWidget* page : {HPanel0, Hpanel1, Hpanel2, Hpanel3, hpanel4, hpanel5, hpanel6, hpanel7,
                          hpanel8, hpanel9, Hpanel10, hpanel11, hpanel12}) {
        // The layout makes each page a child of this window, which then owns it.
        pages_->addWidget(page);
    }
    pages_->setCurrentWidget(HPanel0);
}

void THelpForm::setVisible(bool visible) {
    if (visible) {
        // show() and showNormal() both arrive here, so the pages exist before the window appears.
        // Hiding a window that was never shown builds nothing.
        ensurePages();
    }
    QWidget::setVisible(visible);
}

void THelpForm::showEvent(QShowEvent* event) {
    // The starting size is the outer size; the frame is known only once the window exists.
    if (!placed_) {
        // Done at the first showing only, so a size the user has chosen since is kept.
        placed_ = true;
        if (QWindow* w = windowHandle()) {
            const QMargins frame = w->frameMargins();
            if (!frame.isNull()) {
                // With a frame of 1 pixel at the left, right and bottom and 30 at the top, 670 x
                // 433 becomes 668 x 402. Where the frame is still unknown, the inside keeps the
                // full starting size.
                resize(kStartOuterSize.shrunkBy(frame));
            }
        }
    }
    QWidget::showEvent(event);
}

void THelpForm::closeEvent(QCloseEvent* event) {
    HelpClose();
    // Hiding was all there is to do; ignoring the event keeps Qt from closing the window itself.
    event->ignore();
}

QWidget* THelpForm::shownPage() const {
    const_cast<THelpForm*>(this)->ensurePages();  // a fresh window shows its contents page
    return pages_->currentWidget();
}

// Takes the member's address and not its value: the page pointers are null until ensurePages has
// run, so a value read by the caller could be a null from before that.
void THelpForm::showPage(QWidget* THelpForm::*page) {
    ensurePages();
    pages_->setCurrentWidget(this->*page);
}

void THelpForm::wireTopic(const HelpTopic& topic, Handler prev, Handler next) {
    connect(topic.contents, &QPushButton::clicked, this, &THelpForm::HcontentsbClick);
    connect(topic.close, &QPushButton::clicked, this, &THelpForm::HelpClose);
    connect(topic.prev, &QPushButton::clicked, this, prev);
    // Only next may be null. prev is connected without a test, so every caller has to pass one.
    if (next) {
        connect(topic.next, &QPushButton::clicked, this, next);
    }
}

void THelpForm::showContents() {
    // show() alone would leave a minimized window minimized.
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    // Chosen each time, since the window keeps the page it was left at when it is hidden.
    showPage(&THelpForm::HPanel0);
    raise();
    activateWindow();
}

void THelpForm::setTabPictures(const QPixmap& searchTab, const QPixmap& advancedTab) {
    // The picture boxes start as null pointers, so the pages must be made first. Giving pictures
    // therefore builds the whole manual even if the window is never opened.
    ensurePages();
    anyKeywordPicture_->setPicture(searchTab);
    allKeywordsPicture_->setPicture(searchTab);
    advancedPicture_->setPicture(advancedTab);
}

void THelpForm::setButtonPictures(const QIcon& search, const QIcon& research) {
    ensurePages();
    searchPicture_->setIcon(search);
    researchPicture_->setIcon(research);
}

// ---- Window commands

void THelpForm::HelpClose() {
    hide();
}
void THelpForm::HcontentsbClick() {
    showPage(&THelpForm::HPanel0);
}

// ---- Contents entries and cross-reference words

void THelpForm::Label2Click() {
    showPage(&THelpForm::Hpanel1);
}
void THelpForm::Label3Click() {
    showPage(&THelpForm::Hpanel2);
}
void THelpForm::Label4Click() {
    showPage(&THelpForm::Hpanel2);
}
void THelpForm::Label5Click() {
    showPage(&THelpForm::Hpanel3);
}
void THelpForm::AnyKVisClick() {
    showPage(&THelpForm::hpanel5);
}
void THelpForm::AllKVisClick() {
    showPage(&THelpForm::hpanel6);
}
void THelpForm::AdvModeVisClick() {
    showPage(&THelpForm::hpanel7);
}
void THelpForm::SetUpVisClick() {
    showPage(&THelpForm::hpanel8);
}
void THelpForm::SearchVisClick() {
    showPage(&THelpForm::hpanel9);
}
// No record is kept of the pages visited. After a jump to this page, helpprev10Click shows
// hpanel9, wherever the reader came from.
void THelpForm::StopVisClick() {
    showPage(&THelpForm::Hpanel10);
}
void THelpForm::Label123Click() {
    showPage(&THelpForm::hpanel11);
}
void THelpForm::Label124Click() {
    showPage(&THelpForm::hpanel12);
}

// ---- The chain. Overview's "<<" shares helpnext4 and so leads to Any Keyword.

void THelpForm::helpnext4() {
    showPage(&THelpForm::hpanel5);
}
// The number in a chain handler's name is the page being left: a next handler shows the page one
// higher, a prev handler the page one lower. HelpNext3Click thus shows hpanel4, and helpprev5Click
// returns to it.
void THelpForm::HelpNext1Click() {
    showPage(&THelpForm::Hpanel2);
}
void THelpForm::Helpprev2Click() {
    showPage(&THelpForm::Hpanel1);
}
void THelpForm::HelpNext2Click() {
    showPage(&THelpForm::Hpanel3);
}
void THelpForm::Helpprev3Click() {
    showPage(&THelpForm::Hpanel2);
}
void THelpForm::HelpNext3Click() {
    showPage(&THelpForm::hpanel4);
}
void THelpForm::helpprev4click() {
    showPage(&THelpForm::Hpanel3);
}
void THelpForm::helpprev5Click() {
    showPage(&THelpForm::hpanel4);
}
void THelpForm::helpnext5Click() {
    showPage(&THelpForm::hpanel6);
}
void THelpForm::helpprev6Click() {
    showPage(&THelpForm::hpanel5);
}
void THelpForm::helpnext6click() {
    showPage(&THelpForm::hpanel7);
}
void THelpForm::helpprev7Click() {
    showPage(&THelpForm::hpanel6);
}
void THelpForm::helpnext7Click() {
    showPage(&THelpForm::hpanel8);
}
void THelpForm::helpprev8Click() {
    showPage(&THelpForm::hpanel7);
}
void THelpForm::helpnext8Click() {
    showPage(&THelpForm::hpanel9);
}
void THelpForm::helpprev9Click() {
    showPage(&THelpForm::hpanel8);
}
void THelpForm::helpnext9Click() {
    showPage(&THelpForm::Hpanel10);
}
void THelpForm::helpprev10Click() {
    showPage(&THelpForm::hpanel9);
}
void THelpForm::helpnext10Click() {
    showPage(&THelpForm::hpanel11);
}
void THelpForm::helpprev11Click() {
    showPage(&THelpForm::Hpanel10);
}
// The last step forward: no handler leads beyond hpanel12.
void THelpForm::helpnext11Click() {
    showPage(&THelpForm::hpanel12);
}
void THelpForm::helpprev12Click() {
    showPage(&THelpForm::hpanel11);
}

}  // namespace skimora
