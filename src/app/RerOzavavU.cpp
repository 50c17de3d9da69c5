#include "RerOzavavU.h"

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

#include "ButtonPictures.h"
#include "ClickLabel.h"
#include "CoreText.h"
#include "ErrorBox.h"
#include "HttpCli.h"
#include "MakerPages.h"
#include "OpenUrl.h"
#include "ResultGridModel.h"
#include "ResultListFile.h"
#include "RunDriver.h"
#include "Settings.h"
#include "WebSHF.h"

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

TForm1::TForm1(TForm1Options options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)) {
    if (options_.executablePath.isEmpty()) {
        options_.executablePath = QCoreApplication::applicationFilePath();
    }
    if (!options_.endProcess) {
        options_.endProcess = [](int status) { std::_Exit(status); };
    }
    scratchPath_ = options_.scratchPath.isEmpty() ? defaultScratchPath() : options_.scratchPath;
    HttpCli1 = options_.http;
    if (!HttpCli1) {
        ownHttp_ = std::make_unique<HttpCli>();
        HttpCli1 = ownHttp_.get();
    }
    RunHost& host = *this;
    driver_ = std::make_unique<RunDriver>(state_, grid_, host, *HttpCli1, localPath(scratchPath_));
    buildLayout();
    FormCreate();
}

TForm1::~TForm1() {
    // The result list and its model read the grid, a member that is gone before the base
    // class destroys the child widgets: they go first.
    delete StringGrid1;
    StringGrid1 = nullptr;
}

bool TForm1::searchRunning() const {
    return driver_->running();
}

QFileDialog* TForm1::openDialog() {
    if (!OpenDialog1) {
        buildDialogs();
    }
    return OpenDialog1;
}

QFileDialog* TForm1::saveDialog() {
    if (!SaveDialog1) {
        buildDialogs();
    }
    return SaveDialog1;
}

void TForm1::FormCreate() {
    AssPage->setCurrentWidget(SearchSheet);
    iniName_ = makeIniName(options_.executablePath);
    settingsPath_ =
        options_.settingsPath.isEmpty() ? defaultSettingsPath(iniName_) : options_.settingsPath;
    const ProxySettings proxy = readProxySettings(settingsPath_);
    ProxyHostEdit->setText(proxy.host);
    ProxyPortEdit->setText(proxy.port);
    exeDir_ = options_.executablePath.left(fileNameStart(options_.executablePath));
    if (OpenDialog1) {
        OpenDialog1->setDirectory(exeDir_);
    }
    state_.StopMark.clear();
    StopBB->setEnabled(false);
    WEngAllC->setChecked(true);
    state_.EngineLimit.fill(200);
    state_.harvest.EngineHits.fill(0);
    for (int c = 0; c < ResultGrid::kColumns; ++c) {
        grid_.setCell(c, 0, kHeaderTexts[c]);
    }
    StartBB->setEnabled(false);
    Research->setEnabled(false);
    state_.harvest.MaxUrls = 5000;
}

// ---- Program end, menus and links

void TForm1::ExitBClick() {
    guarded(this, [&] {
        writeProxySettings(settingsPath_, {ProxyHostEdit->text(), ProxyPortEdit->text()});
        options_.endProcess(0);
    });
}

void TForm1::Exit1Click() {
    ExitBClick();
}

void TForm1::SearchTips2Click() {
    AssPage->setCurrentWidget(AboutSheet);
}

void TForm1::Help1Click() {
    if (!helpForm_) {
        return;
    }
    helpForm_->setTabPictures(SearchSheet->grab(), AdvSheet->grab());
    helpForm_->setButtonPictures(buttonIcon(ButtonPicture::Search),
                                 buttonIcon(ButtonPicture::Research));
    helpForm_->showContents();
}

void TForm1::Label3Click() {
    OpenUrl(MakerPages::home);
}
void TForm1::Image1DblClick() {
    OpenUrl(MakerPages::ecard);
}
void TForm1::Panel1Click() {
    OpenUrl(MakerPages::ecard);
}
void TForm1::Label17Click() {
    OpenUrl(MakerPages::download);
}
void TForm1::Label19Click() {
    OpenUrl(MakerPages::ecard);
}
void TForm1::Label15MouseMove() {
    Label15->setCursor(LinkCursor);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (helpForm_) {
        helpForm_->hide();
    }
    if (driver_->running()) {
        // The run lives inside a handler further down the stack: let it end by the Stop path,
        // with no further request, and quit once it has returned.
        event->ignore();
        hide();
        quitAfterRun_ = true;
        state_.StopMark = "STOP";
        HttpCli1->abort();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

// ---- Search options

void TForm1::SearchComboChange() {
    StartBB->setEnabled(true);
    Research->setEnabled(true);
}

void TForm1::AnyKeysClick() {
    WEngAllC->setChecked(true);
    SearchCombo->setEnabled(true);
}

void TForm1::AllKeysClick() {
    WEngAllC->setChecked(true);
    SearchCombo->setEnabled(true);
}

void TForm1::CustomKeysClick() {
    StartBB->setEnabled(true);
    WEngAllC->setChecked(false);
    SearchCombo->setEnabled(false);
    AssPage->setCurrentWidget(AdvSheet);
}

void TForm1::engineBoxChanged(EngineId e, bool ticked) {
    state_.EngineDone[e] = !ticked;
    if (ticked && e != EngineId::Infoseek) {
        WEngAllC->setChecked(false);
    }
}

void TForm1::WEngInfoCClick(bool ticked) {
    engineBoxChanged(EngineId::Infoseek, ticked);
}
void TForm1::WEngAltaCClick(bool ticked) {
    engineBoxChanged(EngineId::AltaVista, ticked);
}
void TForm1::WEngExcCClick(bool ticked) {
    engineBoxChanged(EngineId::Excite, ticked);
}
void TForm1::WEngHotCClick(bool ticked) {
    engineBoxChanged(EngineId::HotBot, ticked);
}
void TForm1::WEngLycCClick(bool ticked) {
    engineBoxChanged(EngineId::Lycos, ticked);
}
void TForm1::WEngWebcCClick(bool ticked) {
    engineBoxChanged(EngineId::WebCrawler, ticked);
}
void TForm1::WEngYahooCClick(bool ticked) {
    engineBoxChanged(EngineId::Yahoo, ticked);
}

void TForm1::WEngAllCClick(bool ticked) {
    if (ticked) {
        state_.EngineDone.fill(false);
    }
}

void TForm1::WAltaQChange() {
    if (engines_[EngineId::AltaVista].check->isChecked()) {
        StartBB->setEnabled(true);
    }
}

// ---- The run

void TForm1::StartBClick() {
    guarded(this, [&] { driver_->StartBClick(); });
    afterRun();
}

void TForm1::ResearchClick() {
    guarded(this, [&] { driver_->ResearchClick(); });
    afterRun();
}

void TForm1::paceRunRepaints(bool running) {
    // Pages from a fast server arrive far quicker than anyone reads a list or a status line,
    // and repainting them for every page would cost more than fetching the page: during a run
    // the list and the footer (status line and count) repaint at most every kRunRepaintMs,
    // checked as each fetch starts, and once the run is over. Their texts change as before;
    // only the painting waits. A repaint held back is made up once the interval is over, so a
    // page that is slow to come never leaves them unpainted while the user waits for it.
    constexpr qint64 kRunRepaintMs = 50;
    const qint64 since = runRepainted_.isValid() ? runRepainted_.elapsed() : kRunRepaintMs;
    const bool due = !running || since >= kRunRepaintMs;
    if (due) {
        runRepainted_.start();
    } else if (StringGrid1->updatesEnabled()) {
        QTimer::singleShot(kRunRepaintMs - since, this, [this] { paceRunRepaints(false); });
    }
    StringGrid1->setUpdatesEnabled(due);
    footer_->setUpdatesEnabled(due);
    if (due && scrollHeld_) {
        scrollHeld_ = false;
        followNewRows_ = false;
        StringGrid1->scrollToBottom();
    }
}

void TForm1::afterRun() {
    if (!driver_->running()) {
        paceRunRepaints(false);
    }
    if (quitAfterRun_ && !driver_->running()) {
        QCoreApplication::quit();
    }
}

void TForm1::StopBClick() {
    driver_->StopBClick();
}

void TForm1::SkipBClick() {
    driver_->SkipBClick();
}

// ---- Result list

void TForm1::StringGrid1DblClick() {
    const QModelIndex current = StringGrid1->currentIndex();
    if (!current.isValid()) {
        return;
    }
    const int row = ResultGridModel::gridRow(current.row());
    if (row > 0) {
        OpenUrl(grid_.cell(1, row));
    }
}

void TForm1::Open1Click() {
    guarded(this, [&] {
        if (openDialog()->exec() == QDialog::Accepted) {
            LoadGrid();
        }
    });
}

void TForm1::SaveAs1Click() {
    guarded(this, [&] {
        if (saveDialog()->exec() == QDialog::Accepted) {
            SaveGrid();
        }
    });
}

void TForm1::SaveGrid() {
    const QString chosen = saveDialog()->selectedFiles().value(0);
    if (chosen.isEmpty()) {
        return;
    }
    writeResultList(grid_, localPath(chosen + QStringLiteral(".skz")));
}

void TForm1::LoadGrid() {
    const QString chosen = openDialog()->selectedFiles().value(0);
    if (chosen.isEmpty()) {
        return;
    }
    readResultList(localPath(chosen), grid_);
    rebuildFromGrid(grid_, state_.harvest);
    showCount(std::to_string(std::max(grid_.rowCount() - 2, 0)));
}

// ---- What the run reads and shows

std::string TForm1::searchText() {
    return toCoreText(SearchCombo->currentText());
}

bool TForm1::engineTicked(EngineId e) {
    return engines_[e].check->isChecked();
}

bool TForm1::allEnginesTicked() {
    return WEngAllC->isChecked();
}

SearchMode TForm1::searchMode() {
    if (CustomKeys->isChecked()) {
        return SearchMode::smAdvanced;
    }
    return AllKeys->isChecked() ? SearchMode::smAll : SearchMode::smAny;
}

std::string TForm1::advancedQuery(EngineId e) {
    return toCoreText(engines_[e].query->text());
}

std::string TForm1::proxyHost() {
    return toCoreText(ProxyHostEdit->text());
}

std::string TForm1::proxyPort() {
    return toCoreText(ProxyPortEdit->text());
}

bool TForm1::searchEnabled() {
    return StartBB->isEnabled();
}

void TForm1::showStatus(const std::string& text) {
    // The status line is kept at a fixed size (see keepSteady) and shows a handful of texts
    // over and over: each is measured once, and one too wide for the line widens it.
    const QString shown = fromCoreText(text);
    ProgL->setText(shown);
    if (!statusFits_.contains(shown)) {
        if (statusFits_.size() >= 64) {
            statusFits_.clear();
        }
        statusFits_.insert(shown);
        const int wanted = ProgL->sizeHint().width();
        if (wanted > ProgL->maximumWidth()) {
            ProgL->setFixedWidth(wanted);
        }
    }
}

void TForm1::markAskedEngine(EngineId asked) {
    for (EngineId e : kAllEngines) {
        QLabel* label = engines_[e].total;
        const QColor color = e == asked ? QColor(255, 0, 0) : QColor(0, 0, 0);
        if (label->palette().color(QPalette::WindowText) != color) {
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, color);
            label->setPalette(p);
        }
    }
}

void TForm1::setSearchEnabled(bool enabled) {
    StartBB->setEnabled(enabled);
}

void TForm1::setStopEnabled(bool enabled) {
    StopBB->setEnabled(enabled);
}

void TForm1::showSearchTab() {
    AssPage->setCurrentWidget(SearchSheet);
}

void TForm1::addSearchHistory(const std::string& address) {
    // Adding the first entry to an empty editable list would make it the search text; the
    // search text must stay as the user typed it.
    const QSignalBlocker block(SearchCombo);
    const QString text = SearchCombo->currentText();
    SearchCombo->addItem(fromCoreText(address));
    if (SearchCombo->currentText() != text) {
        SearchCombo->setCurrentIndex(-1);
        SearchCombo->setEditText(text);
    }
}

void TForm1::setBusy(bool busy) {
    if (busy) {
        if (busyDepth_++ == 0) {
            setCursor(Qt::WaitCursor);
        }
        paceRunRepaints(true);
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        unsetCursor();
    }
}

void TForm1::showEngineTotal(EngineId e, const std::string& caption) {
    engines_[e].total->setText(fromCoreText(caption));
}

void TForm1::showCount(const std::string& caption) {
    ECount->setText(fromCoreText(caption));
}

}  // namespace skimora
