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
    pages_->setContentsMargins(0, 0, 0, 0);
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
        pages_->addWidget(page);
    }
    pages_->setCurrentWidget(HPanel0);

    move(kStartPosition);
    resize(kStartOuterSize);
}

void THelpForm::showEvent(QShowEvent* event) {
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

void THelpForm::closeEvent(QCloseEvent* event) {
    HelpClose();
    event->ignore();
}

QWidget* THelpForm::shownPage() const {
    return pages_->currentWidget();
}

void THelpForm::showPage(QWidget* page) {
    pages_->setCurrentWidget(page);
}

void THelpForm::wireTopic(const HelpTopic& topic, Handler prev, Handler next) {
    connect(topic.contents, &QPushButton::clicked, this, &THelpForm::HcontentsbClick);
    connect(topic.close, &QPushButton::clicked, this, &THelpForm::HelpClose);
    connect(topic.prev, &QPushButton::clicked, this, prev);
    if (next) {
        connect(topic.next, &QPushButton::clicked, this, next);
    }
}

void THelpForm::showContents() {
    if (isMinimized()) {
        showNormal();
    } else {
        show();
    }
    showPage(HPanel0);
    raise();
    activateWindow();
}

void THelpForm::setTabPictures(const QPixmap& searchTab, const QPixmap& advancedTab) {
    anyKeywordPicture_->setPicture(searchTab);
    allKeywordsPicture_->setPicture(searchTab);
    advancedPicture_->setPicture(advancedTab);
}

void THelpForm::setButtonPictures(const QIcon& search, const QIcon& research) {
    searchPicture_->setIcon(search);
    researchPicture_->setIcon(research);
}

// ---- Window commands

void THelpForm::HelpClose() {
    hide();
}
void THelpForm::HcontentsbClick() {
    showPage(HPanel0);
}

// ---- Contents entries and cross-reference words

void THelpForm::Label2Click() {
    showPage(Hpanel1);
}
void THelpForm::Label3Click() {
    showPage(Hpanel2);
}
void THelpForm::Label4Click() {
    showPage(Hpanel2);
}
void THelpForm::Label5Click() {
    showPage(Hpanel3);
}
void THelpForm::AnyKVisClick() {
    showPage(hpanel5);
}
void THelpForm::AllKVisClick() {
    showPage(hpanel6);
}
void THelpForm::AdvModeVisClick() {
    showPage(hpanel7);
}
void THelpForm::SetUpVisClick() {
    showPage(hpanel8);
}
void THelpForm::SearchVisClick() {
    showPage(hpanel9);
}
void THelpForm::StopVisClick() {
    showPage(Hpanel10);
}
void THelpForm::Label123Click() {
    showPage(hpanel11);
}
void THelpForm::Label124Click() {
    showPage(hpanel12);
}

// ---- The chain. Overview's "<<" shares helpnext4 and so leads to Any Keyword.

void THelpForm::helpnext4() {
    showPage(hpanel5);
}
void THelpForm::HelpNext1Click() {
    showPage(Hpanel2);
}
void THelpForm::Helpprev2Click() {
    showPage(Hpanel1);
}
void THelpForm::HelpNext2Click() {
    showPage(Hpanel3);
}
void THelpForm::Helpprev3Click() {
    showPage(Hpanel2);
}
void THelpForm::HelpNext3Click() {
    showPage(hpanel4);
}
void THelpForm::helpprev4click() {
    showPage(Hpanel3);
}
void THelpForm::helpprev5Click() {
    showPage(hpanel4);
}
void THelpForm::helpnext5Click() {
    showPage(hpanel6);
}
void THelpForm::helpprev6Click() {
    showPage(hpanel5);
}
void THelpForm::helpnext6click() {
    showPage(hpanel7);
}
void THelpForm::helpprev7Click() {
    showPage(hpanel6);
}
void THelpForm::helpnext7Click() {
    showPage(hpanel8);
}
void THelpForm::helpprev8Click() {
    showPage(hpanel7);
}
void THelpForm::helpnext8Click() {
    showPage(hpanel9);
}
void THelpForm::helpprev9Click() {
    showPage(hpanel8);
}
void THelpForm::helpnext9Click() {
    showPage(Hpanel10);
}
void THelpForm::helpprev10Click() {
    showPage(hpanel9);
}
void THelpForm::helpnext10Click() {
    showPage(hpanel11);
}
void THelpForm::helpprev11Click() {
    showPage(Hpanel10);
}
void THelpForm::helpnext11Click() {
    showPage(hpanel12);
}
void THelpForm::helpprev12Click() {
    showPage(hpanel11);
}

}  // namespace skimora
