#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <string_view>

#include "EngineId.h"
#include "ResultGrid.h"
#include "RunHost.h"
#include "RunState.h"
#include "Settings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace skimora {

class AnnouncedLabel;
class ClickLabel;
class FailureSign;
class HttpTransport;
class ResultGridModel;
class ResultListView;
class RunDriver;
class HelpWindow;

// What the window is given from outside; the defaults are what the program uses.
struct MainWindowOptions {
    QString executablePath;  // the settings file's name is made from it; default: this program
    QString settingsPath;    // default: the configuration folder, under that name
    QString scratchPath;     // default: dizorer.tmp in the user's cache folder
    std::function<void(int)> endProcess;  // default: ends the process at once
    HttpTransport* http = nullptr;        // default: the window's own HTTP client
    // During a run the list and the footer repaint at most this often (see paceRunRepaints).
    int runRepaintMs = 250;
};

// The main window: the search options, the buttons, the result list and the menus. It holds
// the run state and the result grid and lets the run driver read and write its controls.
class MainWindow : public QMainWindow, private RunHost {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowOptions options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    void setHelpForm(HelpWindow* help) {
        helpForm_ = help;
        helpPicturesGiven_ = false;
    }

    // Run state and grid, as the handlers leave them.
    RunState& runState() { return state_; }
    ResultGrid& grid() { return grid_; }
    const QString& settingsPath() const { return settingsPath_; }
    const QString& scratchPath() const { return scratchPath_; }
    // The two file dialogs, made when first needed: they read their folder as they are made,
    // which would only slow the window's start.
    QFileDialog* openDialog();
    QFileDialog* saveDialog();

public slots:
    void setUpStartState();
    void onExitClicked();
    void onExitChosen();
    void onAboutChosen();
    void onContentsChosen();
    void openHomePage();
    void onPromoPictureDoubleClicked();
    void onPromoPanelClicked();
    void openDownloadPage();
    void openEcardPage();
    void onHomeLinkHovered();

    // Search options
    void onSearchTextChanged();
    void onAnyKeywordChosen();
    void onAllKeywordsChosen();
    void onAdvancedChosen();
    void onEngineToggled(EngineId e, bool ticked);
    void onAllEnginesToggled(bool ticked);
    void onAdvancedQueryChanged(EngineId e);

    // The run
    void onSearchClicked();
    void onResearchClicked();
    void onStopClicked();
    void onSkipClicked();

    // Result list
    void openCurrentRow();
    void onOpenChosen();
    void onSaveAsChosen();
    void saveList();
    // Loads the file the open dialog chose.
    void loadList();
    // Loads the list in path as File > Open does, a failure shown in the same error box: for a
    // list named on the command line.
    void openList(const QString& path);
    // Reads path into the result list and recounts what depends on it; nothing when path is
    // empty. A file that cannot be read throws, as it does under File > Open.
    void loadListFile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct EngineControls {
        QCheckBox* check = nullptr;
        QLineEdit* query = nullptr;
        QLabel* total = nullptr;
    };

    void buildLayout();
    QWidget* buildControlPanel();
    QWidget* buildSearchTab();
    QWidget* buildAdvancedTab();
    QWidget* buildSetupTab();
    QWidget* buildAboutTab();
    QWidget* buildButtonColumn();
    void makeRoomForPage(QWidget* page);
    QWidget* buildGrid();
    QWidget* buildFooter();
    void buildMenus();
    void buildDialogs();
    void afterRun();
    void paceRunRepaints(bool running);
    void showIdleCursor();
    void giveHelpPictures();
    // Opens an address in the browser; says so in the error box when no browser could start.
    void openAddress(std::string_view address);

    // RunHost
    std::string searchText() override;
    bool engineTicked(EngineId e) override;
    bool allEnginesTicked() override;
    SearchMode searchMode() override;
    std::string advancedQuery(EngineId e) override;
    std::string proxyHost() override;
    std::string proxyPort() override;
    bool searchEnabled() override;
    void showStatus(const std::string& text) override;
    void markAskedEngine(EngineId e) override;
    void setSearchEnabled(bool enabled) override;
    void setStopEnabled(bool enabled) override;
    void showSearchTab() override;
    void addSearchHistory(const std::string& address) override;
    void setBusy(bool busy) override;
    void showEngineTotal(EngineId e, const std::string& caption) override;
    void showCount(const std::string& caption) override;
    void runStarted() override;
    void runEnded(const RunTally& tally) override;

    MainWindowOptions options_;
    QString exeDir_;
    QString settingsPath_;
    SettingsFile settingsRead_;  // what the Setup boxes were filled from
    QString scratchPath_;
    Qt::CursorShape linkCursor_ = Qt::PointingHandCursor;
    RunState state_;
    ResultGrid grid_;
    std::unique_ptr<HttpTransport> ownHttp_;
    HttpTransport* http_ = nullptr;
    std::unique_ptr<RunDriver> driver_;
    ResultGridModel* model_ = nullptr;
    HelpWindow* helpForm_ = nullptr;
    bool helpPicturesGiven_ = false;
    bool quitAfterRun_ = false;
    bool followNewRows_ = false;
    bool scrollPending_ = false;
    bool scrollHeld_ = false;   // a scroll to new rows waits for the list's next repaint
    QSet<QString> statusFits_;  // status texts measured and known to fit the status line
    int busyDepth_ = 0;
    bool busyCursorShown_ = false;
    QElapsedTimer runRepainted_;
    QWidget* footer_ = nullptr;  // the status line and the count
    bool fitted_ = false;
    QColor pageGround_;       // what the tab pages are filled with
    QColor askedTotalColor_;  // the total of the engine being asked
    QColor totalColor_;       // the other totals

    // Controls
    QWidget* topStrip_ = nullptr;
    QWidget* controlPanel_ = nullptr;
    QTabWidget* optionTabs_ = nullptr;
    QWidget* searchTab_ = nullptr;
    QWidget* advancedTab_ = nullptr;
    QWidget* setupTab_ = nullptr;
    QWidget* aboutTab_ = nullptr;
    QToolButton* searchButton_ = nullptr;
    QToolButton* researchButton_ = nullptr;
    QToolButton* stopButton_ = nullptr;
    QToolButton* skipButton_ = nullptr;
    QToolButton* exitButton_ = nullptr;
    ResultListView* resultList_ = nullptr;
    AnnouncedLabel* statusLabel_ = nullptr;
    FailureSign* failureSign_ = nullptr;  // beside the status line, after a run with failures
    QLabel* countCaption_ = nullptr;
    AnnouncedLabel* countLabel_ = nullptr;
    QComboBox* searchBox_ = nullptr;
    QRadioButton* anyKeywordRadio_ = nullptr;
    QRadioButton* allKeywordsRadio_ = nullptr;
    QRadioButton* advancedRadio_ = nullptr;
    QWidget* promoPanel_ = nullptr;
    ClickLabel* promoPicture_ = nullptr;
    ClickLabel* promoHeadline_ = nullptr;
    ClickLabel* promoClickHere_ = nullptr;
    PerEngine<EngineControls> engines_;
    QCheckBox* allEnginesBox_ = nullptr;
    QLineEdit* proxyHostEdit_ = nullptr;
    QLineEdit* proxyPortEdit_ = nullptr;
    ClickLabel* homeLink_ = nullptr;
    ClickLabel* downloadLink_ = nullptr;
    ClickLabel* ecardLink_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* contentsAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QFileDialog* openDialog_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
};

}  // namespace skimora
