#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>

#include "EngineId.h"
#include "ResultGrid.h"
#include "RunHost.h"
#include "RunState.h"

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

class ClickLabel;
class HttpTransport;
class ResultGridModel;
class RunDriver;
class THelpForm;

// What the window is given from outside; the defaults are what the program uses.
struct TForm1Options {
    QString executablePath;  // the settings file's name is made from it; default: this program
    QString settingsPath;    // default: the configuration folder, under that name
    QString scratchPath;     // default: dizorer.tmp in the user's cache folder
    std::function<void(int)> endProcess;  // default: ends the process at once
    HttpTransport* http = nullptr;        // default: the window's own HTTP client
};

// The main window: the search options, the buttons, the result list and the menus. It holds
// the run state and the result grid and lets the run driver read and write its controls.
class TForm1 : public QMainWindow, private RunHost {
    Q_OBJECT
public:
    explicit TForm1(TForm1Options options = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    void setHelpForm(THelpForm* help) { helpForm_ = help; }

    // Run state and grid, as the handlers leave them.
    RunState& runState() { return state_; }
    ResultGrid& grid() { return grid_; }
    const QString& IniName() const { return iniName_; }
    const QString& ExeDir() const { return exeDir_; }
    const QString& settingsPath() const { return settingsPath_; }
    const QString& scratchPath() const { return scratchPath_; }
    bool searchRunning() const;
    // The two file dialogs, made when first needed: they read their folder as they are made,
    // which would only slow the window's start.
    QFileDialog* openDialog();
    QFileDialog* saveDialog();

public slots:
    void FormCreate();
    void ExitBClick();
    void Exit1Click();
    void SearchTips2Click();
    void Help1Click();
    void Label3Click();
    void Image1DblClick();
    void Panel1Click();
    void Label17Click();
    void Label19Click();
    void Label15MouseMove();

    // Search options
    void SearchComboChange();
    void AnyKeysClick();
    void AllKeysClick();
    void CustomKeysClick();
    void WEngInfoCClick(bool ticked);
    void WEngAltaCClick(bool ticked);
    void WEngExcCClick(bool ticked);
    void WEngHotCClick(bool ticked);
    void WEngLycCClick(bool ticked);
    void WEngWebcCClick(bool ticked);
    void WEngYahooCClick(bool ticked);
    void WEngAllCClick(bool ticked);
    void WAltaQChange();

    // The run
    void StartBClick();
    void ResearchClick();
    void StopBClick();
    void SkipBClick();

    // Result list
    void StringGrid1DblClick();
    void Open1Click();
    void SaveAs1Click();
    void SaveGrid();
    void LoadGrid();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct EngineControls {
        QCheckBox* check = nullptr;
        QLineEdit* query = nullptr;
        QLabel* total = nullptr;
    };

    void buildLayout();
    QWidget* buildControlPanel();
    QWidget* buildSearchSheet();
    QWidget* buildAdvSheet();
    QWidget* buildSetupSheet();
    QWidget* buildAboutSheet();
    QWidget* buildButtonColumn();
    QWidget* buildGrid();
    QWidget* buildFooter();
    void buildMenus();
    void buildDialogs();
    void engineBoxChanged(EngineId e, bool ticked);
    void afterRun();
    void paceRunRepaints(bool running);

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

    TForm1Options options_;
    QString iniName_;
    QString exeDir_;
    QString settingsPath_;
    QString scratchPath_;
    Qt::CursorShape LinkCursor = Qt::PointingHandCursor;
    RunState state_;
    ResultGrid grid_;
    std::unique_ptr<HttpTransport> ownHttp_;
    HttpTransport* HttpCli1 = nullptr;
    std::unique_ptr<RunDriver> driver_;
    ResultGridModel* model_ = nullptr;
    THelpForm* helpForm_ = nullptr;
    bool quitAfterRun_ = false;
    bool followNewRows_ = false;
    bool scrollPending_ = false;
    bool scrollHeld_ = false;   // a scroll to new rows waits for the list's next repaint
    QSet<QString> statusFits_;  // status texts measured and known to fit the status line
    int busyDepth_ = 0;
    QElapsedTimer runRepainted_;
    QWidget* footer_ = nullptr;  // the status line and the count

    // Controls
    QWidget* popupP = nullptr;
    QWidget* AdPanel = nullptr;
    QTabWidget* AssPage = nullptr;
    QWidget* SearchSheet = nullptr;
    QWidget* AdvSheet = nullptr;
    QWidget* SetupSheet = nullptr;
    QWidget* AboutSheet = nullptr;
    QToolButton* StartBB = nullptr;
    QToolButton* Research = nullptr;
    QToolButton* StopBB = nullptr;
    QToolButton* BitBtn2 = nullptr;
    QToolButton* BitBtn3 = nullptr;
    QTableView* StringGrid1 = nullptr;
    QLabel* ProgL = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* ECount = nullptr;
    QComboBox* SearchCombo = nullptr;
    QRadioButton* AnyKeys = nullptr;
    QRadioButton* AllKeys = nullptr;
    QRadioButton* CustomKeys = nullptr;
    QWidget* Panel1 = nullptr;
    ClickLabel* Image1 = nullptr;
    ClickLabel* Label3 = nullptr;
    ClickLabel* Label4 = nullptr;
    PerEngine<EngineControls> engines_;
    QCheckBox* WEngAllC = nullptr;
    QLineEdit* ProxyHostEdit = nullptr;
    QLineEdit* ProxyPortEdit = nullptr;
    ClickLabel* Label15 = nullptr;
    ClickLabel* Label17 = nullptr;
    ClickLabel* Label19 = nullptr;
    QAction* Open1 = nullptr;
    QAction* SaveAs1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Help1 = nullptr;
    QAction* SearchTips2 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
};

}  // namespace skimora
