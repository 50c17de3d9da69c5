#include "HelpWindow.h"

#include <QAccessibleWidget>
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

// Qt's accessible interface for a plain widget says "client area" (a filler on the desktop's
// accessibility bus) even for a top-level window, so a screen reader would not announce the
// help window. It is a window, named by its caption.
QAccessibleInterface* helpWindowAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(HelpWindow::staticMetaObject.className())) {
        if (auto* window = qobject_cast<HelpWindow*>(object)) {
            return new QAccessibleWidget(window, QAccessible::Window);
        }
    }
    return nullptr;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    static const bool accessibleAsWindow = [] {
        QAccessible::installFactory(helpWindowAccessible);
        return true;
    }();
    (void)accessibleAsWindow;
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("HelpForm"));
    setFont(helpFont(11, false));
    // The window lives until the program ends; closing it only hides it.
    setAttribute(Qt::WA_QuitOnClose, false);

    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);
    move(kStartPosition);
    resize(kStartOuterSize);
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
                resize(kStartOuterSize.shrunkBy(frame));
            }
        }
    }
    QWidget::showEvent(event);
}

void HelpWindow::closeEvent(QCloseEvent* event) {
    closeHelp();
    event->ignore();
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
    connect(topic.prev, &QPushButton::clicked, this, prev);
    if (next) {
        connect(topic.next, &QPushButton::clicked, this, next);
    }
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
