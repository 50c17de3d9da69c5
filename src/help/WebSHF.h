#pragma once

#include <QIcon>
#include <QPixmap>
#include <QWidget>

class QStackedLayout;
class QToolButton;

namespace skimora {

class HelpPicture;
struct HelpTopic;

// The help window: a short manual as a contents page and twelve topic pages, one shown at a
// time. A second top-level window that lives hidden from program start to end; the main
// window shows it from its Help menu and shares nothing else with it. Its pages are made the
// first time they are needed.
class THelpForm : public QWidget {
    Q_OBJECT
public:
    explicit THelpForm(QWidget* parent = nullptr);

    void setVisible(bool visible) override;  // makes the pages before they are first shown

    // Help > "Contents": shows the window, in front, at its contents page.
    void showContents();
    QWidget* shownPage() const;

    // Pictures of the main window's "Search" and "Advanced" tabs, and of its Search and
    // Research buttons. Until they are given the picture boxes stay empty.
    void setTabPictures(const QPixmap& searchTab, const QPixmap& advancedTab);
    void setButtonPictures(const QIcon& search, const QIcon& research);

public slots:
    void HelpClose();
    void HcontentsbClick();

    // Contents entries and cross-reference words
    void Label2Click();
    void Label3Click();
    void Label4Click();
    void Label5Click();
    void AnyKVisClick();
    void AllKVisClick();
    void AdvModeVisClick();
    void SetUpVisClick();
    void SearchVisClick();
    void StopVisClick();
    void Label123Click();
    void Label124Click();

    // The "<<" and ">>" chain
    void helpnext4();
    void HelpNext1Click();
    void Helpprev2Click();
    void HelpNext2Click();
    void Helpprev3Click();
    void HelpNext3Click();
    void helpprev4click();
    void helpprev5Click();
    void helpnext5Click();
    void helpprev6Click();
    void helpnext6click();
    void helpprev7Click();
    void helpnext7Click();
    void helpprev8Click();
    void helpnext8Click();
    void helpprev9Click();
    void helpnext9Click();
    void helpprev10Click();
    void helpnext10Click();
    void helpprev11Click();
    void helpnext11Click();
    void helpprev12Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    using Handler = void (THelpForm::*)();

    void ensurePages();
    void showPage(QWidget* THelpForm::*page);
    // Contents and Close act alike on every page; "<<" and ">>" each have their own target.
    // A page without a ">>" target leaves that button unconnected.
    void wireTopic(const HelpTopic& topic, Handler prev, Handler next);

    QWidget* buildContents();
    QWidget* buildOverview();
    QWidget* buildSearchingModes();
    QWidget* buildAdvancedMode();
    QWidget* buildAdvancedModeContinued();
    QWidget* buildAnyKeyword();
    QWidget* buildAllKeywords();
    QWidget* buildAdvanced();
    QWidget* buildSetup();
    QWidget* buildSearch();
    QWidget* buildStop();
    QWidget* buildSkip();
    QWidget* buildExit();

    QStackedLayout* pages_ = nullptr;
    bool placed_ = false;
    bool pagesMade_ = false;

    QWidget* HPanel0 = nullptr;   // Contents
    QWidget* Hpanel1 = nullptr;   // Overview
    QWidget* Hpanel2 = nullptr;   // Searching Modes
    QWidget* Hpanel3 = nullptr;   // Advanced Mode
    QWidget* hpanel4 = nullptr;   // Advanced Mode, continued
    QWidget* hpanel5 = nullptr;   // Any Keyword
    QWidget* hpanel6 = nullptr;   // All Keywords
    QWidget* hpanel7 = nullptr;   // Advanced
    QWidget* hpanel8 = nullptr;   // Setup
    QWidget* hpanel9 = nullptr;   // Search
    QWidget* Hpanel10 = nullptr;  // Stop
    QWidget* hpanel11 = nullptr;  // Skip
    QWidget* hpanel12 = nullptr;  // Exit

    HelpPicture* anyKeywordPicture_ = nullptr;
    HelpPicture* allKeywordsPicture_ = nullptr;
    HelpPicture* advancedPicture_ = nullptr;
    QToolButton* searchPicture_ = nullptr;
    QToolButton* researchPicture_ = nullptr;
};

}  // namespace skimora
