#include "HelpWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "DesktopScale.h"
#include "HelpAccessible.h"
#include "HelpPageKit.h"
#include "HelpPicture.h"
#include "ScreenPlacement.h"

namespace skimora {

namespace {

const QPoint kStartPosition(87, 103);
const QSize kStartOuterSize(670, 433);

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    installHelpAccessibility();
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("HelpForm"));
    // The caption alone does not say whose help this is.
    setAccessibleDescription(QStringLiteral("Skimora help: a short manual in pages"));
    setFont(helpFont(11, false));
    // The window lives until the program ends; closing it only hides it.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    pageHolder_ = new QWidget(this);
    frame->addWidget(pageHolder_);
    pages_ = new QStackedLayout(pageHolder_);
    pages_->setContentsMargins(0, 0, 0, 0);
    move(kStartPosition);
    resize(scaled(kStartOuterSize));
}

void HelpWindow::ensurePages() {
    // The pages are made the first time anything needs them, most often never: the program
    // starts without waiting for a manual its user may not open.
    if (pagesMade_) {
        return;
    }
    pagesMade_ = true;
    contentsPage_ = buildContents();
    overviewPage_ = buildOverview();
    searchingModesPage_ = buildSearchingModes();
    advancedModePage_ = buildAdvancedMode();
    advancedModeMorePage_ = buildAdvancedModeContinued();
    anyKeywordPage_ = buildAnyKeyword();
    allKeywordsPage_ = buildAllKeywords();
    advancedPage_ = buildAdvanced();
    setupPage_ = buildSetup();
    searchPage_ = buildSearch();
    stopPage_ = buildStop();
    skipPage_ = buildSkip();
    exitPage_ = buildExit();
    for (QWidget* page : {contentsPage_, overviewPage_, searchingModesPage_, advancedModePage_,
                          advancedModeMorePage_, anyKeywordPage_, allKeywordsPage_, advancedPage_,
                          setupPage_, searchPage_, stopPage_, skipPage_, exitPage_}) {
        pages_->addWidget(page);
    }
    pages_->setCurrentWidget(contentsPage_);
}

void HelpWindow::setVisible(bool visible) {
    if (visible) {
        ensurePages();
    }
    QWidget::setVisible(visible);
}

void HelpWindow::showEvent(QShowEvent* event) {
    // The starting size is the outer size; the frame is known only once the window exists.
    if (!placed_) {
        placed_ = true;
        if (QWindow* w = windowHandle()) {
            const QMargins frame = w->frameMargins();
            if (!frame.isNull()) {
                resize(scaled(kStartOuterSize).shrunkBy(frame));
            }
        }
        fitWithinScreen(this, pageHolder_);
    }
    QWidget::showEvent(event);
}

void HelpWindow::closeEvent(QCloseEvent* event) {
    closeHelp();
    event->ignore();
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    // As a dialog closes on Escape; keys no control took come here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeHelp();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget* HelpWindow::shownPage() const {
    const_cast<HelpWindow*>(this)->ensurePages();  // a fresh window shows its contents page
    return pages_->currentWidget();
}

void HelpWindow::showPage(QWidget* HelpWindow::*page) {
    ensurePages();
    pages_->setCurrentWidget(this->*page);
}

void HelpWindow::wireTopic(const HelpTopic& topic, Handler prev, Handler next) {
    connect(topic.contents, &QPushButton::clicked, this, &HelpWindow::showContentsPage);
    connect(topic.close, &QPushButton::clicked, this, &HelpWindow::closeHelp);
    chainButtons_.insert(topic.panel, {topic.prev, topic.next});
    connect(topic.prev, &QPushButton::clicked, this, [this, prev] { turnPage(prev, false); });
    if (next) {
        connect(topic.next, &QPushButton::clicked, this, [this, next] { turnPage(next, true); });
    }
}

void HelpWindow::turnPage(Handler to, bool forward) {
    // Someone paging with the keyboard presses the same button again for the next page: the
    // focus goes to that button's place on the new page, not to its first control.
    QWidget* focused = focusWidget();
    const QWidget* before = pages_->currentWidget();
    const bool onPage = focused && before && before->isAncestorOf(focused);
    if (onPage) {
        focused->clearFocus();  // else the page switch hands it to the new page's first control
    }
    (this->*to)();
    const auto buttons = chainButtons_.value(pages_->currentWidget());
    if (!onPage || !buttons.first) {
        return;
    }
    QPushButton* same = forward ? buttons.second : buttons.first;
    QPushButton* twin = forward ? buttons.first : buttons.second;
    (same->isEnabled() ? same : twin)->setFocus(Qt::OtherFocusReason);
}

void HelpWindow::showContents() {
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    showPage(&HelpWindow::contentsPage_);
    raise();
    activateWindow();
}

void HelpWindow::setTabPictures(const QPixmap& anyKeyword, const QPixmap& allKeywords,
                                const QPixmap& advanced) {
    ensurePages();
    anyKeywordPicture_->setPicture(anyKeyword);
    allKeywordsPicture_->setPicture(allKeywords);
    advancedPicture_->setPicture(advanced);
}

void HelpWindow::setButtonPictures(const QIcon& search, const QIcon& research) {
    ensurePages();
    searchPicture_->setIcon(search);
    researchPicture_->setIcon(research);
}

// ---- Window commands

void HelpWindow::closeHelp() {
    hide();
}

// ---- Pages

void HelpWindow::showContentsPage() {
    showPage(&HelpWindow::contentsPage_);
}
void HelpWindow::showOverview() {
    showPage(&HelpWindow::overviewPage_);
}
void HelpWindow::showSearchingModes() {
    showPage(&HelpWindow::searchingModesPage_);
}
void HelpWindow::showAdvancedMode() {
    showPage(&HelpWindow::advancedModePage_);
}
void HelpWindow::showAdvancedModeMore() {
    showPage(&HelpWindow::advancedModeMorePage_);
}
void HelpWindow::showAnyKeyword() {
    showPage(&HelpWindow::anyKeywordPage_);
}
void HelpWindow::showAllKeywords() {
    showPage(&HelpWindow::allKeywordsPage_);
}
void HelpWindow::showAdvanced() {
    showPage(&HelpWindow::advancedPage_);
}
void HelpWindow::showSetup() {
    showPage(&HelpWindow::setupPage_);
}
void HelpWindow::showSearch() {
    showPage(&HelpWindow::searchPage_);
}
void HelpWindow::showStop() {
    showPage(&HelpWindow::stopPage_);
}
void HelpWindow::showSkip() {
    showPage(&HelpWindow::skipPage_);
}
void HelpWindow::showExit() {
    showPage(&HelpWindow::exitPage_);
}

}  // namespace skimora
