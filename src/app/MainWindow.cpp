#include "MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>

#include "AnnouncedLabel.h"
#include "ButtonPictures.h"
#include "ClickLabel.h"
#include "CoreText.h"
#include "ErrorBox.h"
#include "FailureSign.h"
#include "GridColumn.h"
#include "HelpWindow.h"
#include "MakerPages.h"
#include "OpenUrl.h"
#include "ResultGridModel.h"
#include "ResultListFile.h"
#include "ResultListView.h"
#include "RunDriver.h"
#include "ScreenPlacement.h"
#include "Settings.h"
#include "StandInTransport.h"

namespace skimora {

namespace {

QString defaultScratchPath() {
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/dizorer.tmp");
}

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

MainWindow::MainWindow(MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)) {
    if (options_.executablePath.isEmpty()) {
        options_.executablePath = QCoreApplication::applicationFilePath();
    }
    if (!options_.endProcess) {
        options_.endProcess = [](int status) { std::_Exit(status); };
    }
    scratchPath_ = options_.scratchPath.isEmpty() ? defaultScratchPath() : options_.scratchPath;
    http_ = options_.http;
    if (!http_) {
        ownHttp_ = std::make_unique<StandInTransport>();
        http_ = ownHttp_.get();
    }
    RunHost& host = *this;
    driver_ = std::make_unique<RunDriver>(state_, grid_, host, *http_, localPath(scratchPath_));
    buildLayout();
    setUpStartState();
}

MainWindow::~MainWindow() {
    // The result list and its model read the grid, a member that is gone before the base
    // class destroys the child widgets: they go first.
    delete resultList_;
    resultList_ = nullptr;
}

QFileDialog* MainWindow::openDialog() {
    if (!openDialog_) {
        buildDialogs();
    }
    return openDialog_;
}

QFileDialog* MainWindow::saveDialog() {
    if (!saveDialog_) {
        buildDialogs();
    }
    return saveDialog_;
}

void MainWindow::setUpStartState() {
    optionTabs_->setCurrentWidget(searchTab_);
    const QString iniName = makeIniName(options_.executablePath);
    settingsPath_ =
        options_.settingsPath.isEmpty() ? defaultSettingsPath(iniName) : options_.settingsPath;
    // Without a file of the user's own, the installed default: Exit writes the user's file once
    // a box is changed.
    settingsRead_ = readSettingsFile(options_.settingsPath.isEmpty() ? settingsPathToRead(iniName)
                                                                     : settingsPath_);
    const ProxySettings proxy = settingsRead_.shown();
    proxyHostEdit_->setText(proxy.host);
    proxyPortEdit_->setText(proxy.port);
    exeDir_ = options_.executablePath.left(fileNameStart(options_.executablePath));
    if (openDialog_) {
        openDialog_->setDirectory(exeDir_);
    }
    driver_->setUpStartState();
    stopButton_->setEnabled(false);
    allEnginesBox_->setChecked(true);
    for (int c = 0; c < ResultGrid::kColumns; ++c) {
        grid_.setCell(c, 0, kHeaderTexts[c]);
    }
    searchButton_->setEnabled(false);
    researchButton_->setEnabled(false);
}

// ---- Program end, menus and links

void MainWindow::onExitClicked() {
    guarded(this, [&] {
        const ProxySettings boxes{proxyHostEdit_->text(), proxyPortEdit_->text()};
        if (exitWritesSettings(settingsPath_, settingsRead_, boxes)) {
            writeProxySettings(settingsPath_, settingsRead_, boxes);
        }
        options_.endProcess(0);
    });
}

void MainWindow::onExitChosen() {
    onExitClicked();
}

void MainWindow::onAboutChosen() {
    optionTabs_->setCurrentWidget(aboutTab_);
}

void MainWindow::onContentsChosen() {
    if (!helpForm_) {
        return;
    }
    if (!helpPicturesGiven_) {
        helpPicturesGiven_ = true;
        giveHelpPictures();
    }
    helpForm_->showContents();
}

void MainWindow::giveHelpPictures() {
    // The help pages show the tabs in the state their steps describe. Pictures of this window
    // would show whatever the user has done to it since, so they are taken, once, of a hidden
    // copy of the window in its start state, which never runs and is gone afterwards.
    MainWindowOptions copyOptions = options_;
    copyOptions.settingsPath = settingsPath_;
    copyOptions.scratchPath = scratchPath_;
    copyOptions.endProcess = [](int) {};
    copyOptions.http = http_;
    MainWindow copy(copyOptions);
    // Shown as the window is, so that it is laid out as the window is, but never on screen.
    copy.setAttribute(Qt::WA_DontShowOnScreen);
    copy.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto picture = [&copy](QWidget* tab) {
        copy.optionTabs_->setCurrentWidget(tab);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return tab->grab();
    };
    const QPixmap anyKeyword = picture(copy.searchTab_);  // "Match any Keyword", no text
    const QPixmap advanced = picture(copy.advancedTab_);
    copy.allKeywordsRadio_->setChecked(true);
    const QPixmap allKeywords = picture(copy.searchTab_);
    helpForm_->setTabPictures(anyKeyword, allKeywords, advanced);
    helpForm_->setButtonPictures(buttonIcon(ButtonPicture::Search, palette()),
                                 buttonIcon(ButtonPicture::Research, palette()));
}

void MainWindow::openAddress(std::string_view address) {
    if (openUrl(address) == OpenResult::Failed) {
        ErrorBox::show(this, QStringLiteral("No web browser could be started to open ") +
                                 fromCoreText(address));
    }
}

void MainWindow::openHomePage() {
    openAddress(MakerPages::home);
}
void MainWindow::onPromoPictureDoubleClicked() {
    openAddress(MakerPages::ecard);
}
void MainWindow::onPromoPanelClicked() {
    openAddress(MakerPages::ecard);
}
void MainWindow::openDownloadPage() {
    openAddress(MakerPages::download);
}
void MainWindow::openEcardPage() {
    openAddress(MakerPages::ecard);
}
void MainWindow::onHomeLinkHovered() {
    homeLink_->setCursor(linkCursor_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (helpForm_) {
        helpForm_->hide();
    }
    if (driver_->running()) {
        // The run lives inside a handler further down the stack: let it end by the Stop path,
        // with no further request, and quit once it has returned.
        event->ignore();
        hide();
        quitAfterRun_ = true;
        driver_->stop();
        driver_->skip();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

void MainWindow::showEvent(QShowEvent* event) {
    if (!fitted_) {
        fitted_ = true;
        // Within the screen. Where a large font on a small screen makes even the window's least
        // size too large, the tabs and buttons scroll inside it; the list, the status line and
        // the count stay in sight.
        fitWithinScreen(this, controlPanel_);
    }
    QMainWindow::showEvent(event);
}

// ---- Search options

void MainWindow::onSearchTextChanged() {
    searchButton_->setEnabled(true);
    researchButton_->setEnabled(true);
}

void MainWindow::onAnyKeywordChosen() {
    allEnginesBox_->setChecked(true);
    searchBox_->setEnabled(true);
}

void MainWindow::onAllKeywordsChosen() {
    allEnginesBox_->setChecked(true);
    searchBox_->setEnabled(true);
}

void MainWindow::onAdvancedChosen() {
    searchButton_->setEnabled(true);
    allEnginesBox_->setChecked(false);
    searchBox_->setEnabled(false);
    optionTabs_->setCurrentWidget(advancedTab_);
}

void MainWindow::onEngineToggled(EngineId e, bool ticked) {
    driver_->engineBoxTicked(e, ticked);
    if (ticked && !engineRow(e).keepsAllEnginesTicked) {
        allEnginesBox_->setChecked(false);
    }
}

void MainWindow::onAllEnginesToggled(bool ticked) {
    if (ticked) {
        driver_->allEnginesBoxTicked();
    }
}

void MainWindow::onAdvancedQueryChanged(EngineId e) {
    if (engineRow(e).queryEditEnablesSearch && engines_[e].check->isChecked()) {
        searchButton_->setEnabled(true);
    }
}

// ---- The run

void MainWindow::onSearchClicked() {
    guarded(this, [&] { driver_->search(); });
    afterRun();
}

void MainWindow::onResearchClicked() {
    guarded(this, [&] { driver_->research(); });
    afterRun();
}

void MainWindow::paceRunRepaints(bool running) {
    // Pages from a fast server arrive far quicker than anyone reads a list or a status line,
    // and repainting them for every page would cost more than fetching the page: during a run
    // the list and the footer (status line and count) repaint at most every runRepaintMs,
    // checked as each fetch starts, and once the run is over. Their texts change as before;
    // only the painting waits. A repaint held back is made up once the interval is over, so a
    // page that is slow to come never leaves them unpainted while the user waits for it.
    const qint64 interval = options_.runRepaintMs;
    const qint64 since = runRepainted_.isValid() ? runRepainted_.elapsed() : interval;
    const bool due = !running || since >= interval;
    if (due) {
        runRepainted_.start();
    } else if (resultList_->updatesEnabled()) {
        QTimer::singleShot(interval - since, this, [this] { paceRunRepaints(false); });
    }
    resultList_->setUpdatesEnabled(due);
    footer_->setUpdatesEnabled(due);
    if (due && scrollHeld_) {
        scrollHeld_ = false;
        followNewRows_ = false;
        resultList_->scrollToBottom();
    }
}

void MainWindow::afterRun() {
    showIdleCursor();
    if (!driver_->running()) {
        paceRunRepaints(false);
    }
    if (quitAfterRun_ && !driver_->running()) {
        QCoreApplication::quit();
    }
}

void MainWindow::onStopClicked() {
    driver_->stop();
}

void MainWindow::onSkipClicked() {
    driver_->skip();
}

// ---- Result list

void MainWindow::openCurrentRow() {
    const QModelIndex current = resultList_->currentIndex();
    if (!current.isValid()) {
        return;
    }
    const int row = ResultGridModel::gridRow(current.row());
    if (row > 0) {
        openAddress(grid_.cell(GridColumn::Address, row));
    }
}

void MainWindow::onOpenChosen() {
    guarded(this, [&] {
        if (openDialog()->exec() == QDialog::Accepted) {
            loadList();
        }
    });
}

void MainWindow::onSaveAsChosen() {
    guarded(this, [&] {
        if (saveDialog()->exec() == QDialog::Accepted) {
            saveList();
        }
    });
}

void MainWindow::saveList() {
    const QString chosen = saveDialog()->selectedFiles().value(0);
    if (chosen.isEmpty()) {
        return;
    }
    writeResultList(grid_, localPath(chosen + QStringLiteral(".skz")));
}

void MainWindow::loadList() {
    loadListFile(openDialog()->selectedFiles().value(0));
}

void MainWindow::openList(const QString& path) {
    guarded(this, [&] { loadListFile(path); });
}

void MainWindow::loadListFile(const QString& path) {
    if (path.isEmpty()) {
        return;
    }
    readResultList(localPath(path), grid_);
    rebuildFromGrid(grid_, state_.harvest);
    showCount(std::to_string(std::max(grid_.rowCount() - 2, 0)));
}

// ---- What the run reads and shows

std::string MainWindow::searchText() {
    return toCoreText(searchBox_->currentText());
}

bool MainWindow::engineTicked(EngineId e) {
    return engines_[e].check->isChecked();
}

bool MainWindow::allEnginesTicked() {
    return allEnginesBox_->isChecked();
}

SearchMode MainWindow::searchMode() {
    if (advancedRadio_->isChecked()) {
        return SearchMode::Advanced;
    }
    return allKeywordsRadio_->isChecked() ? SearchMode::All : SearchMode::Any;
}

std::string MainWindow::advancedQuery(EngineId e) {
    return toCoreText(engines_[e].query->text());
}

std::string MainWindow::proxyHost() {
    return toCoreText(proxyHostEdit_->text());
}

std::string MainWindow::proxyPort() {
    return toCoreText(proxyPortEdit_->text());
}

bool MainWindow::searchEnabled() {
    return searchButton_->isEnabled();
}

void MainWindow::showStatus(const std::string& text) {
    // The status line is kept at a fixed size (see keepSteady) and shows a handful of texts
    // over and over: each is measured once, and one too wide for the line widens it.
    const QString shown = fromCoreText(text);
    statusLabel_->showText(shown);
    if (!statusFits_.contains(shown)) {
        if (statusFits_.size() >= 64) {
            statusFits_.clear();
        }
        statusFits_.insert(shown);
        const int wanted = statusLabel_->sizeHint().width();
        if (wanted > statusLabel_->maximumWidth()) {
            statusLabel_->setFixedWidth(wanted);
        }
    }
}

void MainWindow::markAskedEngine(EngineId asked) {
    for (EngineId e : kAllEngines) {
        QLabel* label = engines_[e].total;
        const QColor color = e == asked ? askedTotalColor_ : totalColor_;
        if (label->palette().color(QPalette::WindowText) != color) {
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, color);
            label->setPalette(p);
        }
    }
}

void MainWindow::setSearchEnabled(bool enabled) {
    searchButton_->setEnabled(enabled);
}

void MainWindow::setStopEnabled(bool enabled) {
    stopButton_->setEnabled(enabled);
}

void MainWindow::showSearchTab() {
    optionTabs_->setCurrentWidget(searchTab_);
}

void MainWindow::addSearchHistory(const std::string& address) {
    // Adding the first entry to an empty editable list would make it the search text; the
    // search text must stay as the user typed it.
    const QSignalBlocker block(searchBox_);
    const QString text = searchBox_->currentText();
    searchBox_->addItem(fromCoreText(address));
    if (searchBox_->currentText() != text) {
        searchBox_->setCurrentIndex(-1);
        searchBox_->setEditText(text);
    }
}

void MainWindow::setBusy(bool busy) {
    if (busy) {
        if (busyDepth_++ == 0 && !busyCursorShown_) {
            setCursor(Qt::WaitCursor);
            busyCursorShown_ = true;
        }
        paceRunRepaints(true);
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        // A run fetches its pages one after another with no turn of the event loop between
        // them, so the arrow between two fetches would never be seen, while setting the
        // window's cursor walks all its controls: it comes back at the next turn of the event
        // loop outside a fetch, or when the run returns.
        QTimer::singleShot(0, this, &MainWindow::showIdleCursor);
    }
}

void MainWindow::showIdleCursor() {
    if (busyDepth_ == 0 && busyCursorShown_) {
        unsetCursor();
        busyCursorShown_ = false;
    }
}

void MainWindow::showEngineTotal(EngineId e, const std::string& caption) {
    engines_[e].total->setText(fromCoreText(caption));
}

void MainWindow::showCount(const std::string& caption) {
    countLabel_->showText(fromCoreText(caption));
}

void MainWindow::runStarted() {
    failureSign_->clear();
}

void MainWindow::runEnded(const RunTally& tally) {
    failureSign_->tell(tally);
}

}  // namespace skimora
