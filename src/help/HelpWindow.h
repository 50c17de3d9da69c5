#pragma once

#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QWidget>
#include <utility>

class QPushButton;
class QStackedLayout;
class QToolButton;

namespace skimora {

class HelpPicture;
struct HelpTopic;

// The help window: a short manual as a contents page and twelve topic pages, one shown at a
// time. A second top-level window that lives hidden from program start to end; the main
// window shows it from its Help menu and shares nothing else with it. Its pages are made the
// first time they are needed. Escape closes it, as it does a dialog.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void setVisible(bool visible) override;  // makes the pages before they are first shown

    // Help > "Contents": shows the window, in front, at its contents page.
    void showContents();
    QWidget* shownPage() const;

    // Pictures of the main window's tabs as the Any Keyword, All Keywords and Advanced pages
    // describe them, and of its Search and Research buttons. Until they are given the picture
    // boxes stay empty.
    void setTabPictures(const QPixmap& anyKeyword, const QPixmap& allKeywords,
                        const QPixmap& advanced);
    void setButtonPictures(const QIcon& search, const QIcon& research);

public slots:
    void closeHelp();
    // One slot per page: the contents entries, the cross-reference words and the "<<" and ">>"
    // chain all lead to a page.
    void showContentsPage();
    void showOverview();
    void showSearchingModes();
    void showAdvancedMode();
    void showAdvancedModeMore();
    void showAnyKeyword();
    void showAllKeywords();
    void showAdvanced();
    void showSetup();
    void showSearch();
    void showStop();
    void showSkip();
    void showExit();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    using Handler = void (HelpWindow::*)();

    void ensurePages();
    void showPage(QWidget* HelpWindow::*page);
    // Contents and Close act alike on every page; "<<" and ">>" each have their own target.
    // A page without a ">>" target leaves that button unconnected.
    void wireTopic(const HelpTopic& topic, Handler prev, Handler next);
    // A page switch from "<<" (forward false) or ">>".
    void turnPage(Handler to, bool forward);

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

    QWidget* pageHolder_ = nullptr;  // holds the pages, one shown at a time
    QStackedLayout* pages_ = nullptr;
    QHash<QWidget*, std::pair<QPushButton*, QPushButton*>> chainButtons_;  // "<<", ">>" by page
    bool placed_ = false;
    bool pagesMade_ = false;

    QWidget* contentsPage_ = nullptr;          // Contents
    QWidget* overviewPage_ = nullptr;          // Overview
    QWidget* searchingModesPage_ = nullptr;    // Searching Modes
    QWidget* advancedModePage_ = nullptr;      // Advanced Mode
    QWidget* advancedModeMorePage_ = nullptr;  // Advanced Mode, continued
    QWidget* anyKeywordPage_ = nullptr;        // Any Keyword
    QWidget* allKeywordsPage_ = nullptr;       // All Keywords
    QWidget* advancedPage_ = nullptr;          // Advanced
    QWidget* setupPage_ = nullptr;             // Setup
    QWidget* searchPage_ = nullptr;            // Search
    QWidget* stopPage_ = nullptr;              // Stop
    QWidget* skipPage_ = nullptr;              // Skip
    QWidget* exitPage_ = nullptr;              // Exit

    HelpPicture* anyKeywordPicture_ = nullptr;
    HelpPicture* allKeywordsPicture_ = nullptr;
    HelpPicture* advancedPicture_ = nullptr;
    QToolButton* searchPicture_ = nullptr;
    QToolButton* researchPicture_ = nullptr;
};

}  // namespace skimora
