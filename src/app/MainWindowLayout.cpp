// Builds the main window's controls. The stated sizes are starting sizes at the stock font,
// scaled to the desktop's text size: every part sits in a layout, so the window stays right under
// other fonts and screen scales. Colours the window fixes are kept where they are readable on the
// palette, and moved to a readable shade of their hue where not.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>

#include "AnnouncedLabel.h"
#include "ButtonPictures.h"
#include "ClickLabel.h"
#include "DesktopScale.h"
#include "EngineControlNames.h"
#include "FailureSign.h"
#include "MainWindow.h"
#include "MakerPages.h"
#include "ProgramIcon.h"
#include "ReadableColor.h"
#include "ResultGridModel.h"
#include "ResultListFormat.h"
#include "ResultListView.h"
#include "ScreenPlacement.h"
#include "SearchBox.h"
#include "StandInLauncher.h"
#include "WidgetGround.h"

namespace skimora {

namespace {

QFont uiFont(int pixelSize, bool bold = false) {
    return scaledFont(pixelSize, bold);
}

// A little above what text needs, for the shades a style paints near the text.
constexpr double kTextMargin = 1.05;

// The colour, or a readable shade of its hue, for text in the widget's font on the ground.
void setTextColor(QWidget* w, const QColor& color, const QColor& ground) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText,
               readableColor(color, ground, neededContrast(w->font()) * kTextMargin));
    w->setPalette(p);
}

QLabel* makeLabel(const QString& text, QWidget* parent, const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);  // captions can hold page text: never read it as markup
    if (name) {
        l->setObjectName(QString::fromLatin1(name));
    }
    return l;
}

// Fixes a label whose text changes all through a run at the size of its widest text: a new
// text then repaints the label alone, where a label free to change size has the whole window
// laid out again.
void keepSteady(QLabel* label, const QString& widest) {
    const QString text = label->text();
    label->setText(widest);
    const QSize size = label->sizeHint().expandedTo(label->minimumSize());
    label->setText(text);
    label->setFixedSize(size.expandedTo(label->sizeHint()));
}

// The widest count the footer can show: no list has more rows than a result list file may.
QString widestCount(const QFontMetrics& metrics) {
    QChar widest = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widest)) {
            widest = QChar(d);
        }
    }
    return u'[' + QString(QString::number(kMaxListRows).size(), widest) + u']';
}

ClickLabel* makeLink(const QString& text, const char* name, int px, const QColor& color,
                     bool underline, const QColor& ground) {
    // A label that takes the focus lays its text out as a document; the text comes last, so
    // that the document is made once, with the label's own font and colours.
    auto* l = new ClickLabel;
    l->setObjectName(QString::fromLatin1(name));
    QFont f = uiFont(px, true);
    f.setUnderline(underline);
    l->setFont(f);
    setTextColor(l, color, ground);
    l->setText(text);
    // A link's accessible name is the text it shows, so it is never set here: a name set over
    // the text would hide the text from screen readers and stay behind when the text changes.
    return l;
}

// The list draws the lines between columns but none between rows.
class ColumnLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Eliding measures the whole text it is given: a cell is handed over only as far as its
    // column could show it, with the narrowest character of the font, and a little more.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int width = option->rect.width();
        if (width <= 0 || option->text.size() < 64) {
            return;
        }
        if (narrowest_ == 0 || option->font != narrowestFont_) {
            narrowestFont_ = option->font;
            narrowest_ = narrowestAdvance(option->fontMetrics);
        }
        const qsizetype fits = width / narrowest_ + 8;
        if (option->text.size() > fits) {
            qsizetype cut = fits;
            if (option->text.at(cut).isLowSurrogate()) {
                --cut;
            }
            option->text.truncate(cut);
            option->text += QChar(0x2026);
        }
    }

private:
    static int narrowestAdvance(const QFontMetrics& metrics) {
        int narrowest = metrics.horizontalAdvance(QLatin1Char(' '));
        for (char c = '!'; c <= '~'; ++c) {
            narrowest = std::min(narrowest, metrics.horizontalAdvance(QLatin1Char(c)));
        }
        return std::max(narrowest, 1);
    }

    mutable QFont narrowestFont_;
    mutable int narrowest_ = 0;

public:
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

// The list's column titles. A plain header takes every change of a cell as a possible change
// of its own size and measures its titles again; during a run that happens at every page. This
// header's size comes from its titles alone (its columns are sized by hand, never by their
// contents), so it leaves cell changes to the table; a change of a title still reaches it as a
// header data change.
class ColumnTitles : public QHeaderView {
public:
    explicit ColumnTitles(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        // As the table's own header is made.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    void dataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&) override {}
};

// A tab page whose layout is made with its controls but set only when the page is first
// shown or drawn: a page nobody has opened is neither measured nor laid out, and its fonts are
// not loaded, before the window's first paint. Its controls exist, with all they show, from
// the start. The Search page sets the tabs' size; once laid out, a page that needs more room
// than that is given it (MainWindow::makeRoomForPage), and one that fits changes nothing.
class LaterLaidPage : public QWidget {
public:
    using QWidget::QWidget;
    ~LaterLaidPage() override { delete pending_; }

    // `laidOut` is called once the layout is set, with the page.
    void setLayoutLater(QLayout* layout, std::function<void(QWidget*)> laidOut) {
        pending_ = layout;
        laidOut_ = std::move(laidOut);
    }

    void setVisible(bool visible) override {
        if (visible) {
            layOut();
        }
        QWidget::setVisible(visible);
    }

protected:
    bool event(QEvent* event) override {
        // A grab of the page that was never shown starts with its first resize.
        if (event->type() == QEvent::Resize && pending_) {
            layOut();
            layout()->activate();
        }
        return QWidget::event(event);
    }

private:
    void layOut() {
        if (pending_) {
            setLayout(std::exchange(pending_, nullptr));
            if (laidOut_) {
                std::exchange(laidOut_, {})(this);
            }
        }
    }

    QLayout* pending_ = nullptr;
    std::function<void(QWidget*)> laidOut_;
};

QToolButton* makeButton(ButtonPicture picture, const char* name, const QString& label,
                        QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(buttonIcon(picture, b->palette()));
    b->setIconSize(scaled(QSize(22, 18)));
    b->setMinimumSize(scaled(QSize(32, 24)));
    b->setToolTip(label);
    b->setAccessibleName(label);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoRaise(false);
    return b;
}

// Greys a button's caption with the button, so that its state shows in words as well as in
// its picture.
class CaptionFollowsButton : public QObject {
public:
    CaptionFollowsButton(QLabel* caption, QWidget* button) : QObject(caption), caption_(caption) {
        button->installEventFilter(this);
        caption->setEnabled(button->isEnabled());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            caption_->setEnabled(static_cast<QWidget*>(watched)->isEnabled());
        }
        return false;
    }

private:
    QLabel* caption_;
};

// Closes a dialog's completion lists when the dialog closes. A file name's completion list open
// at that moment would stay over the window and go on sending the keys typed next into the
// hidden dialog.
class ClosesCompletionsOnHide : public QObject {
public:
    explicit ClosesCompletionsOnHide(QWidget* dialog) : QObject(dialog) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            for (QCompleter* completer : watched->findChildren<QCompleter*>()) {
                if (completer->popup()) {
                    completer->popup()->hide();
                }
            }
        }
        return false;
    }
};

}  // namespace

void MainWindow::buildLayout() {
    setObjectName(QStringLiteral("Form1"));
    setFont(uiFont(11));
    setWindowIcon(programIcon());
    setWindowTitle(QStringLiteral("Skimora Version 1.0") + QString(16, QLatin1Char(' ')) +
                   QString::fromLatin1(MakerPages::download));
    setGeometry(QRect(QPoint(39, 39), scaled(QSize(739, 533))));

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    topStrip_ = new QWidget(central);
    topStrip_->setObjectName(QStringLiteral("popupP"));
    topStrip_->setFixedHeight(scaled(6));
    column->addWidget(topStrip_);
    column->addWidget(buildControlPanel());
    column->addWidget(buildGrid(), 1);
    column->addWidget(buildFooter());
    setCentralWidget(central);

    buildMenus();
}

QWidget* MainWindow::buildControlPanel() {
    controlPanel_ = new QWidget;
    controlPanel_->setObjectName(QStringLiteral("AdPanel"));
    controlPanel_->setMinimumHeight(scaled(172));
    auto* row = new QHBoxLayout(controlPanel_);
    row->setContentsMargins(scaled(2), 0, scaled(2), scaled(2));

    optionTabs_ = new QTabWidget(controlPanel_);
    optionTabs_->setObjectName(QStringLiteral("AssPage"));
    optionTabs_->setMinimumSize(scaled(QSize(652, 170)));
    pageGround_ = tabPageColor(optionTabs_);
    optionTabs_->addTab(buildSearchTab(), QStringLiteral("&Search"));
    optionTabs_->addTab(buildAdvancedTab(), QStringLiteral("A&dvanced"));
    optionTabs_->addTab(buildSetupTab(), QStringLiteral("Se&tup"));
    optionTabs_->addTab(buildAboutTab(), QStringLiteral("Ab&out"));
    row->addWidget(optionTabs_, 1);
    row->addWidget(buildButtonColumn());
    return controlPanel_;
}

// A page that needs more room than the tabs give their pages gets it: the tabs' least size, and
// the control panel's, grow by what it lacks, and the window grows with them, moved in where it
// would stick out of the screen (its parts are not moved into a scroll area then, as at the
// first show: moving a control panel that holds the focus would lose the keyboard's way through
// it). The page itself takes the room at once, so that a page drawn without being shown is drawn
// whole.
void MainWindow::makeRoomForPage(QWidget* page) {
    const QWidget* pages = page->parentWidget();
    const QSize lacking = (page->minimumSizeHint() - pages->size()).expandedTo(QSize(0, 0));
    if (lacking.isNull()) {
        return;
    }
    optionTabs_->setMinimumSize(
        (optionTabs_->size() + lacking).expandedTo(optionTabs_->minimumSize()));
    controlPanel_->setMinimumHeight(
        std::max(controlPanel_->minimumHeight(), controlPanel_->height() + lacking.height()));
    layout()->activate();
    if (isVisible()) {
        keepWithinScreen(this);
    }
    page->setGeometry(QRect(QPoint(0, 0), pages->size().expandedTo(page->minimumSizeHint())));
}

QWidget* MainWindow::buildButtonColumn() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(scaled(4), scaled(2), scaled(4), scaled(2));
    grid->setVerticalSpacing(scaled(1));
    searchButton_ = makeButton(ButtonPicture::Search, "StartBB", QStringLiteral("Search"), box);
    researchButton_ =
        makeButton(ButtonPicture::Research, "Research", QStringLiteral("Research"), box);
    stopButton_ = makeButton(ButtonPicture::Stop, "StopBB", QStringLiteral("Stop"), box);
    skipButton_ = makeButton(ButtonPicture::Skip, "BitBtn2", QStringLiteral("Skip"), box);
    exitButton_ = makeButton(ButtonPicture::Exit, "BitBtn3", QStringLiteral("Exit"), box);
    // Each caption gives its button an access key; Research, without a caption, has none.
    const std::pair<const char*, QToolButton*> column[] = {{"Se&arch", searchButton_},
                                                           {"Sto&p", stopButton_},
                                                           {"S&kip", skipButton_},
                                                           {"E&xit", exitButton_}};
    int r = 0;
    for (const auto& [text, button] : column) {
        auto* label = makeLabel(QString::fromLatin1(text), box);
        label->setBuddy(button);
        new CaptionFollowsButton(label, button);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        grid->addWidget(label, r, 0);
        grid->addWidget(button, r + 1, 0, Qt::AlignHCenter);
        r += 2;
    }
    grid->addWidget(researchButton_, 1, 1, Qt::AlignHCenter);
    grid->setRowStretch(r, 1);

    connect(searchButton_, &QToolButton::clicked, this, &MainWindow::onSearchClicked);
    connect(researchButton_, &QToolButton::clicked, this, &MainWindow::onResearchClicked);
    connect(stopButton_, &QToolButton::clicked, this, &MainWindow::onStopClicked);
    connect(skipButton_, &QToolButton::clicked, this, &MainWindow::onSkipClicked);
    connect(exitButton_, &QToolButton::clicked, this, &MainWindow::onExitClicked);
    return box;
}

QWidget* MainWindow::buildSearchTab() {
    searchTab_ = new QWidget;
    searchTab_->setObjectName(QStringLiteral("SearchSheet"));
    auto* page = new QVBoxLayout(searchTab_);

    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = makeLabel(QStringLiteral("Sear&ch"), searchTab_, "Label1");
    searchBox_ = new SearchBox(searchTab_);
    searchBox_->setObjectName(QStringLiteral("SearchCombo"));
    searchBox_->setEditable(true);
    searchBox_->setInsertPolicy(QComboBox::NoInsert);
    searchBox_->setMinimumWidth(scaled(537));
    searchBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    searchBox_->setAccessibleName(QStringLiteral("Search"));
    searchLabel->setBuddy(searchBox_);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(searchBox_, 1);
    page->addLayout(searchRow);

    auto* lower = new QHBoxLayout;
    auto* type = new QGroupBox(QStringLiteral("Search Type"), searchTab_);
    type->setObjectName(QStringLiteral("SearchTypeG"));
    auto* typeCol = new QVBoxLayout(type);
    anyKeywordRadio_ = new QRadioButton(QStringLiteral("Match a&ny Keyword"), type);
    anyKeywordRadio_->setObjectName(QStringLiteral("AnyKeys"));
    allKeywordsRadio_ = new QRadioButton(QStringLiteral("Match A&ll Keywords"), type);
    allKeywordsRadio_->setObjectName(QStringLiteral("AllKeys"));
    advancedRadio_ = new QRadioButton(QStringLiteral("Ad&vanced"), type);
    advancedRadio_->setObjectName(QStringLiteral("CustomKeys"));
    anyKeywordRadio_->setChecked(true);
    typeCol->addWidget(anyKeywordRadio_);
    typeCol->addWidget(allKeywordsRadio_);
    typeCol->addWidget(advancedRadio_);
    lower->addWidget(type);

    auto* panel = new ClickPanel(searchTab_);
    promoPanel_ = panel;
    promoPanel_->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    promoPanel_->setMinimumSize(scaled(QSize(446, 80)));
    promoPanel_->setCursor(Qt::PointingHandCursor);
    // What the panel's own click opens, the page the About tab calls "Free Roses".
    promoPanel_->setAccessibleName(QStringLiteral("Free Roses"));
    auto* promo = new QHBoxLayout(promoPanel_);
    promo->setContentsMargins(scaled(6), scaled(1), scaled(1), scaled(1));
    auto* words = new QVBoxLayout;
    promoHeadline_ = makeLink(QStringLiteral("Send Someone a FREE Rose"), "Label3", 19, Qt::blue,
                              false, pageGround_);
    promoClickHere_ =
        makeLink(QStringLiteral("Click Here"), "Label4", 13, Qt::red, false, pageGround_);
    words->addStretch();
    words->addWidget(promoHeadline_);
    words->addWidget(promoClickHere_);
    words->addStretch();
    promo->addLayout(words, 1);
    promoPicture_ = new ClickLabel;
    promoPicture_->setObjectName(QStringLiteral("Image1"));
    const QSize roseSize = scaled(QSize(105, 78));
    promoPicture_->setPixmap(rosePicture(roseSize, promoPicture_->devicePixelRatioF()));
    promoPicture_->setFixedSize(roseSize);
    promoPicture_->setAccessibleName(QStringLiteral("Send Someone a FREE Rose"));
    // From the keyboard (and to assistive tools) the picture is the way to the e-card page,
    // which a mouse reaches by its double-click or by the panel around it.
    promoPicture_->setAccessibleDescription(QStringLiteral("Free Roses"));
    promo->addWidget(promoPicture_, 0, Qt::AlignRight | Qt::AlignVCenter);
    lower->addWidget(promoPanel_, 1);
    page->addLayout(lower);
    page->addStretch();

    connect(searchBox_, &QComboBox::editTextChanged, this, &MainWindow::onSearchTextChanged);
    connect(searchBox_, &QComboBox::activated, this, &MainWindow::onSearchTextChanged);
    // Enter in the search text presses Search, as long as Search can be pressed.
    connect(searchBox_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (searchButton_->isEnabled()) {
            searchButton_->click();
        }
    });
    connect(anyKeywordRadio_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onAnyKeywordChosen();
    });
    connect(allKeywordsRadio_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onAllKeywordsChosen();
    });
    connect(advancedRadio_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onAdvancedChosen();
    });
    for (ClickLabel* link : {promoHeadline_, promoClickHere_}) {
        connect(link, &ClickLabel::clicked, this, &MainWindow::openHomePage);
        connect(link, &ClickLabel::activated, this, &MainWindow::openHomePage);
    }
    connect(promoPicture_, &ClickLabel::clicked, this, &MainWindow::openHomePage);
    connect(promoPicture_, &ClickLabel::doubleClicked, this,
            &MainWindow::onPromoPictureDoubleClicked);
    connect(promoPicture_, &ClickLabel::activated, this, &MainWindow::openEcardPage);
    connect(panel, &ClickPanel::clicked, this, &MainWindow::onPromoPanelClicked);
    return searchTab_;
}

QWidget* MainWindow::buildAdvancedTab() {
    auto* page = new LaterLaidPage;
    advancedTab_ = page;
    advancedTab_->setObjectName(QStringLiteral("AdvSheet"));
    auto* grid = new QGridLayout;
    // Each column of places holds a check box, a query box and a total label, then a gap.
    constexpr int kGridColumnsPerPlace = 4;
    const auto gridColumn = [](int placeColumn) { return placeColumn * kGridColumnsPerPlace; };
    int lastColumn = kAllEnginesPlace.column;
    int lastRow = kAllEnginesPlace.row;
    for (const EngineRow& row : kEngineTable) {
        const EngineControlNames& names = controlNames(row.id);
        EngineControls& c = engines_[row.id];
        c.check = new QCheckBox(QString::fromLatin1(names.caption), advancedTab_);
        c.check->setObjectName(QString::fromLatin1(names.check));
        c.query = new QLineEdit(advancedTab_);
        c.query->setObjectName(QString::fromLatin1(names.query));
        c.query->setMinimumWidth(scaled(140));
        c.query->setAccessibleName(QString::fromLatin1(row.gridName.data()) +
                                   QStringLiteral(" query"));
        c.total = makeLabel(QStringLiteral("[0]"), advancedTab_, names.total);
        c.total->setAccessibleDescription(QString::fromLatin1(row.gridName.data()) +
                                          QStringLiteral(" total"));
        c.total->setMinimumWidth(scaled(60));
        const int column = gridColumn(row.place.column);
        grid->addWidget(c.check, row.place.row, column);
        grid->addWidget(c.query, row.place.row, column + 1);
        grid->addWidget(c.total, row.place.row, column + 2);
        lastColumn = std::max(lastColumn, row.place.column);
        lastRow = std::max(lastRow, row.place.row);
        const EngineId id = row.id;
        connect(c.check, &QCheckBox::toggled, this,
                [this, id](bool on) { onEngineToggled(id, on); });
        connect(c.query, &QLineEdit::textChanged, this, [this, id] { onAdvancedQueryChanged(id); });
    }
    // The asked engine's total stays red, the others are in the palette's text colour
    // (markAskedEngine shows them), each readable on the tab.
    const QFont totals = engines_[kAllEngines.front()].total->font();
    askedTotalColor_ =
        readableColor(QColor(255, 0, 0), pageGround_, neededContrast(totals) * kTextMargin);
    totalColor_ = advancedTab_->palette().color(QPalette::WindowText);
    allEnginesBox_ = new QCheckBox(QStringLiteral("All En&gines"), advancedTab_);
    allEnginesBox_->setObjectName(QStringLiteral("WEngAllC"));
    grid->addWidget(allEnginesBox_, kAllEnginesPlace.row, gridColumn(kAllEnginesPlace.column));
    for (int column = 0; column < lastColumn; ++column) {
        grid->setColumnMinimumWidth(gridColumn(column) + 3, scaled(12));
    }
    grid->setColumnStretch(gridColumn(lastColumn) + 3, 1);
    grid->setRowStretch(lastRow + 1, 1);
    page->setLayoutLater(grid, [this](QWidget* p) { makeRoomForPage(p); });
    connect(allEnginesBox_, &QCheckBox::toggled, this, &MainWindow::onAllEnginesToggled);
    return advancedTab_;
}

QWidget* MainWindow::buildSetupTab() {
    auto* page = new LaterLaidPage;
    setupTab_ = page;
    setupTab_->setObjectName(QStringLiteral("SetupSheet"));
    auto* form = new QFormLayout;
    proxyHostEdit_ = new QLineEdit(setupTab_);
    proxyHostEdit_->setObjectName(QStringLiteral("ProxyHostEdit"));
    proxyHostEdit_->setAccessibleName(QStringLiteral("Proxy Host"));
    proxyHostEdit_->setMinimumWidth(scaled(200));
    proxyPortEdit_ = new QLineEdit(setupTab_);
    proxyPortEdit_->setObjectName(QStringLiteral("ProxyPortEdit"));
    proxyPortEdit_->setAccessibleName(QStringLiteral("Proxy Port"));
    proxyPortEdit_->setMaximumWidth(scaled(100));
    // The way back to the installed default, which a user who emptied the boxes cannot see.
    const QString standIn =
        QStringLiteral(
            "Empty for no proxy. The installed default, 127.0.0.1 with port %1, is "
            "the engine stand-in that comes with Skimora: type those two back to "
            "return to it.")
            .arg(installedStandInPort());
    proxyHostEdit_->setToolTip(standIn);
    proxyPortEdit_->setToolTip(standIn);
    // Its access key is "y": "x" is the Exit button's, always in reach.
    auto* hostLabel = makeLabel(QStringLiteral("Prox&y Host"), setupTab_, "Label5");
    auto* portLabel = makeLabel(QStringLiteral("Proxy Po&rt"), setupTab_, "Label6");
    hostLabel->setBuddy(proxyHostEdit_);
    portLabel->setBuddy(proxyPortEdit_);
    form->addRow(hostLabel, proxyHostEdit_);
    form->addRow(portLabel, proxyPortEdit_);
    page->setLayoutLater(form, [this](QWidget* p) { makeRoomForPage(p); });
    return setupTab_;
}

QWidget* MainWindow::buildAboutTab() {
    auto* page = new LaterLaidPage;
    aboutTab_ = page;
    aboutTab_->setObjectName(QStringLiteral("AboutSheet"));
    auto* col = new QVBoxLayout;
    auto* name = makeLabel(QStringLiteral("Skimora"), aboutTab_, "Label7");
    name->setFont(uiFont(32, true));
    setTextColor(name, Qt::blue, pageGround_);
    auto* version = makeLabel(QStringLiteral("Version 1.0"), aboutTab_, "Label8");
    version->setFont(uiFont(11, true));
    col->addWidget(name);
    col->addWidget(version);

    auto* links = new QFormLayout;
    homeLink_ =
        makeLink(QString::fromLatin1(MakerPages::home), "Label15", 11, Qt::blue, true, pageGround_);
    downloadLink_ = makeLink(QString::fromLatin1(MakerPages::download), "Label17", 11, Qt::blue,
                             true, pageGround_);
    ecardLink_ = makeLink(QString::fromLatin1(MakerPages::ecard), "Label19", 11, Qt::blue, true,
                          pageGround_);
    const std::pair<const char*, ClickLabel*> rows[] = {
        {"Search Engine", homeLink_}, {"Download Page", downloadLink_}, {"Free Roses", ecardLink_}};
    for (const auto& [caption, link] : rows) {
        auto* c = makeLabel(QString::fromLatin1(caption), aboutTab_);
        c->setFont(uiFont(11, true));
        link->setAccessibleDescription(c->text());
        c->setBuddy(link);  // labels the link to assistive tools
        links->addRow(c, link);
    }
    for (const auto& row : rows) {
        row.second->setParent(aboutTab_);  // after the captions, as a layout would take them in
    }
    col->addLayout(links);
    col->addStretch();
    page->setLayoutLater(col, [this](QWidget* p) { makeRoomForPage(p); });

    const std::pair<ClickLabel*, void (MainWindow::*)()> opens[] = {
        {homeLink_, &MainWindow::openHomePage},
        {downloadLink_, &MainWindow::openDownloadPage},
        {ecardLink_, &MainWindow::openEcardPage}};
    for (const auto& [link, open] : opens) {
        connect(link, &ClickLabel::clicked, this, open);
        connect(link, &ClickLabel::activated, this, open);
    }
    connect(homeLink_, &ClickLabel::mouseMoved, this, &MainWindow::onHomeLinkHovered);
    return aboutTab_;
}

QWidget* MainWindow::buildGrid() {
    resultList_ = new ResultListView;
    resultList_->setObjectName(QStringLiteral("StringGrid1"));
    resultList_->setHorizontalHeader(new ColumnTitles(resultList_));
    model_ = new ResultGridModel(grid_, resultList_);
    resultList_->setModel(model_);
    resultList_->setItemDelegate(new ColumnLineDelegate(resultList_));
    resultList_->setShowGrid(false);
    resultList_->verticalHeader()->hide();
    resultList_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    resultList_->horizontalHeader()->setHighlightSections(false);
    resultList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    resultList_->setSelectionBehavior(QAbstractItemView::SelectItems);
    resultList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultList_->setWordWrap(false);
    resultList_->setAccessibleName(QStringLiteral("Results"));
    resultList_->setMinimumHeight(scaled(120));
    const int rowHeight = std::max(scaled(15), resultList_->fontMetrics().height() + 3);
    resultList_->verticalHeader()->setMinimumSectionSize(rowHeight);
    resultList_->verticalHeader()->setDefaultSectionSize(rowHeight);
    resultList_->setTitleWidth(scaled(295));
    resultList_->setColumnWidth(1, scaled(347));
    resultList_->setColumnWidth(2, scaled(364));
    QPalette p = resultList_->palette();
    const TextColors note = tooltipColors(p);
    p.setColor(QPalette::Base, note.background);
    p.setColor(QPalette::Text, note.text);
    resultList_->setPalette(p);
    // A row opens on a double-click, and on Return or Enter for keyboard users. Not on the
    // view's `activated`: under a desktop set to open items on a single click, that comes with
    // every click.
    connect(resultList_, &QTableView::doubleClicked, this, &MainWindow::openCurrentRow);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        new QShortcut(key, resultList_, this, &MainWindow::openCurrentRow, Qt::WidgetShortcut);
    }

    // New rows are followed while the list is scrolled to its end; a user reading earlier rows
    // is left where they are. The scroll waits for the window's next turn, so a page's many
    // rows cost one scroll, and while a run holds the list's repaints back it waits for the
    // next repaint (paceRunRepaints). Scrolling by hand calls off a scroll still to come.
    connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        const QScrollBar* bar = resultList_->verticalScrollBar();
        followNewRows_ = followNewRows_ || bar->value() >= bar->maximum();
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (followNewRows_ && !scrollPending_) {
            scrollPending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    scrollPending_ = false;
                    if (!followNewRows_) {
                        return;
                    }
                    if (!resultList_->updatesEnabled()) {
                        scrollHeld_ = true;
                        return;
                    }
                    followNewRows_ = false;
                    resultList_->scrollToBottom();
                },
                Qt::QueuedConnection);
        }
    });
    connect(resultList_->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        followNewRows_ = false;
        scrollHeld_ = false;
    });
    return resultList_;
}

QWidget* MainWindow::buildFooter() {
    auto* foot = new QWidget;
    footer_ = foot;
    auto* row = new QGridLayout(foot);
    row->setContentsMargins(scaled(6), scaled(2), scaled(6), scaled(2));
    row->setVerticalSpacing(0);
    // The window's status bar to screen readers, which follow it as a run goes on.
    statusLabel_ = new AnnouncedLabel(QStringLiteral("Ready"), QAccessible::StatusBar, foot);
    statusLabel_->setObjectName(QStringLiteral("ProgL"));
    statusLabel_->setMinimumWidth(scaled(300));
    keepSteady(statusLabel_, statusLabel_->text());
    statusLabel_->setAccessibleDescription(QStringLiteral("Status"));
    countCaption_ = makeLabel(QStringLiteral("Count:"), foot, "Label13");
    countLabel_ = new AnnouncedLabel(QStringLiteral("[0]"), QAccessible::StaticText, foot);
    countLabel_->setObjectName(QStringLiteral("ECount"));
    countCaption_->setBuddy(countLabel_);  // labels the count to assistive tools
    setTextColor(countLabel_, Qt::blue, foot->palette().color(QPalette::Window));
    countLabel_->setMinimumWidth(scaled(50));
    keepSteady(countLabel_, widestCount(countLabel_->fontMetrics()));
    // Screen readers read the count itself as the label's name; what it counts is told apart.
    countLabel_->setAccessibleDescription(QStringLiteral("Count"));
    row->addWidget(statusLabel_, 0, 0, 2, 1);
    // Beside the status line, after a run with failed requests; its texts stay as they are.
    failureSign_ = new FailureSign(foot);
    failureSign_->setObjectName(QStringLiteral("FailedRequests"));
    setTextColor(failureSign_, Qt::red, foot->palette().color(QPalette::Window));
    row->addWidget(failureSign_, 0, 1, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
    row->setColumnStretch(1, 1);
    row->addWidget(countCaption_, 0, 2);
    row->addWidget(countLabel_, 1, 3);
    return foot;
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    openAction_ = file->addAction(QStringLiteral("&Open..."), this, &MainWindow::onOpenChosen);
    openAction_->setObjectName(QStringLiteral("Open1"));
    saveAsAction_ =
        file->addAction(QStringLiteral("Save &As..."), this, &MainWindow::onSaveAsChosen);
    saveAsAction_->setObjectName(QStringLiteral("SaveAs1"));
    file->addSeparator();
    exitAction_ = file->addAction(QStringLiteral("E&xit"), this, &MainWindow::onExitChosen);
    exitAction_->setObjectName(QStringLiteral("Exit1"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help2"));
    contentsAction_ =
        help->addAction(QStringLiteral("&Contents"), this, &MainWindow::onContentsChosen);
    contentsAction_->setObjectName(QStringLiteral("Help1"));
    aboutAction_ = help->addAction(QStringLiteral("&About"), this, &MainWindow::onAboutChosen);
    aboutAction_->setObjectName(QStringLiteral("SearchTips2"));
}

void MainWindow::buildDialogs() {
    saveDialog_ = new QFileDialog(this);
    saveDialog_->setObjectName(QStringLiteral("SaveDialog1"));
    saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog_->setFileMode(QFileDialog::AnyFile);
    saveDialog_->setNameFilter(QStringLiteral("Skimora (*.skw)"));
    saveDialog_->setOption(QFileDialog::HideNameFilterDetails);
    // The list is always written with ".skz" appended; the dialog itself asks nothing more.
    saveDialog_->setOption(QFileDialog::DontConfirmOverwrite);

    openDialog_ = new QFileDialog(this);
    openDialog_->setObjectName(QStringLiteral("OpenDialog1"));
    openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    openDialog_->setFileMode(QFileDialog::AnyFile);
    openDialog_->setNameFilter(QStringLiteral("Skimora (*.skz)"));
    openDialog_->setOption(QFileDialog::HideNameFilterDetails);
    openDialog_->setDefaultSuffix(QStringLiteral("skw"));
    openDialog_->setDirectory(exeDir_);
    for (QFileDialog* dialog : {saveDialog_, openDialog_}) {
        new ClosesCompletionsOnHide(dialog);
    }
}

}  // namespace skimora
