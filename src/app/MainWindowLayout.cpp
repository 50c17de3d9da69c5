// Builds the main window's controls. The stated sizes are starting sizes: every part sits in
// a layout, so the window stays right under other fonts and screen scales.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "ButtonPictures.h"
#include "ClickLabel.h"
#include "MakerPages.h"
#include "RerOzavavU.h"
#include "ResultGridModel.h"
#include "ResultListFormat.h"

namespace skimora {

namespace {

QFont uiFont(int pixelSize, bool bold = false) {
    QFont f = QApplication::font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void setTextColor(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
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
                     bool underline) {
    auto* l = new ClickLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = uiFont(px, true);
    f.setUnderline(underline);
    l->setFont(f);
    setTextColor(l, color);
    l->setCursor(Qt::PointingHandCursor);
    l->setAccessibleName(text);
    return l;
}

// The list draws the lines between columns but none between rows.
class ColumnLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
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

QToolButton* makeButton(ButtonPicture picture, const char* name, const QString& label,
                        QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(buttonIcon(picture));
    b->setIconSize(QSize(22, 18));
    b->setMinimumSize(32, 24);
    b->setToolTip(label);
    b->setAccessibleName(label);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoRaise(false);
    return b;
}

}  // namespace

void TForm1::buildLayout() {
    setObjectName(QStringLiteral("Form1"));
    setFont(uiFont(11));
    setWindowIcon(windowIcon());
    setWindowTitle(QStringLiteral("Skimora Version 1.0") + QString(16, QLatin1Char(' ')) +
                   QString::fromLatin1(MakerPages::download));
    setGeometry(39, 39, 739, 533);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    popupP = new QWidget(central);
    popupP->setObjectName(QStringLiteral("popupP"));
    popupP->setFixedHeight(6);
    column->addWidget(popupP);
    column->addWidget(buildControlPanel());
    column->addWidget(buildGrid(), 1);
    column->addWidget(buildFooter());
    setCentralWidget(central);

    buildMenus();
}

QWidget* TForm1::buildControlPanel() {
    AdPanel = new QWidget;
    AdPanel->setObjectName(QStringLiteral("AdPanel"));
    AdPanel->setMinimumHeight(172);
    auto* row = new QHBoxLayout(AdPanel);
    row->setContentsMargins(2, 0, 2, 2);

    AssPage = new QTabWidget(AdPanel);
    AssPage->setObjectName(QStringLiteral("AssPage"));
    AssPage->setMinimumSize(652, 170);
    AssPage->addTab(buildSearchSheet(), QStringLiteral("&Search"));
    AssPage->addTab(buildAdvSheet(), QStringLiteral("A&dvanced"));
    AssPage->addTab(buildSetupSheet(), QStringLiteral("Se&tup"));
    AssPage->addTab(buildAboutSheet(), QStringLiteral("Ab&out"));
    row->addWidget(AssPage, 1);
    row->addWidget(buildButtonColumn());
    return AdPanel;
}

QWidget* TForm1::buildButtonColumn() {
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(1);
    StartBB = makeButton(ButtonPicture::Search, "StartBB", QStringLiteral("Search"), box);
    Research = makeButton(ButtonPicture::Research, "Research", QStringLiteral("Research"), box);
    StopBB = makeButton(ButtonPicture::Stop, "StopBB", QStringLiteral("Stop"), box);
    BitBtn2 = makeButton(ButtonPicture::Skip, "BitBtn2", QStringLiteral("Skip"), box);
    BitBtn3 = makeButton(ButtonPicture::Exit, "BitBtn3", QStringLiteral("Exit"), box);
    const std::pair<const char*, QToolButton*> column[] = {
        {"Search", StartBB}, {"Stop", StopBB}, {"Skip", BitBtn2}, {"Exit", BitBtn3}};
    int r = 0;
    for (const auto& [text, button] : column) {
        auto* label = makeLabel(QString::fromLatin1(text), box);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        grid->addWidget(label, r, 0);
        grid->addWidget(button, r + 1, 0, Qt::AlignHCenter);
        r += 2;
    }
    grid->addWidget(Research, 1, 1, Qt::AlignHCenter);
    grid->setRowStretch(r, 1);

    connect(StartBB, &QToolButton::clicked, this, &TForm1::StartBClick);
    connect(Research, &QToolButton::clicked, this, &TForm1::ResearchClick);
    connect(StopBB, &QToolButton::clicked, this, &TForm1::StopBClick);
    connect(BitBtn2, &QToolButton::clicked, this, &TForm1::SkipBClick);
    connect(BitBtn3, &QToolButton::clicked, this, &TForm1::ExitBClick);
    return box;
}

QWidget* TForm1::buildSearchSheet() {
    SearchSheet = new QWidget;
    SearchSheet->setObjectName(QStringLiteral("SearchSheet"));
    auto* page = new QVBoxLayout(SearchSheet);

    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = makeLabel(QStringLiteral("Sear&ch"), SearchSheet, "Label1");
    SearchCombo = new QComboBox(SearchSheet);
    SearchCombo->setObjectName(QStringLiteral("SearchCombo"));
    SearchCombo->setEditable(true);
    SearchCombo->setInsertPolicy(QComboBox::NoInsert);
    SearchCombo->setMinimumWidth(537);
    SearchCombo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SearchCombo->setAccessibleName(QStringLiteral("Search"));
    searchLabel->setBuddy(SearchCombo);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(SearchCombo, 1);
    page->addLayout(searchRow);

    auto* lower = new QHBoxLayout;
    auto* type = new QGroupBox(QStringLiteral("Search Type"), SearchSheet);
    type->setObjectName(QStringLiteral("SearchTypeG"));
    auto* typeCol = new QVBoxLayout(type);
    AnyKeys = new QRadioButton(QStringLiteral("Match a&ny Keyword"), type);
    AnyKeys->setObjectName(QStringLiteral("AnyKeys"));
    AllKeys = new QRadioButton(QStringLiteral("Match A&ll Keywords"), type);
    AllKeys->setObjectName(QStringLiteral("AllKeys"));
    CustomKeys = new QRadioButton(QStringLiteral("Ad&vanced"), type);
    CustomKeys->setObjectName(QStringLiteral("CustomKeys"));
    AnyKeys->setChecked(true);
    typeCol->addWidget(AnyKeys);
    typeCol->addWidget(AllKeys);
    typeCol->addWidget(CustomKeys);
    lower->addWidget(type);

    auto* panel = new ClickPanel(SearchSheet);
    Panel1 = panel;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    Panel1->setMinimumSize(446, 80);
    Panel1->setCursor(Qt::PointingHandCursor);
    auto* promo = new QHBoxLayout(Panel1);
    promo->setContentsMargins(6, 1, 1, 1);
    auto* words = new QVBoxLayout;
    Label3 = makeLink(QStringLiteral("Send Someone a FREE Rose"), "Label3", 19, Qt::blue, false);
    Label4 = makeLink(QStringLiteral("Click Here"), "Label4", 13, Qt::red, false);
    words->addStretch();
    words->addWidget(Label3);
    words->addWidget(Label4);
    words->addStretch();
    promo->addLayout(words, 1);
    Image1 = new ClickLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(rosePicture(105, 78));
    Image1->setFixedSize(105, 78);
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setAccessibleName(QStringLiteral("Send Someone a FREE Rose"));
    promo->addWidget(Image1, 0, Qt::AlignRight | Qt::AlignVCenter);
    lower->addWidget(Panel1, 1);
    page->addLayout(lower);
    page->addStretch();

    connect(SearchCombo, &QComboBox::editTextChanged, this, &TForm1::SearchComboChange);
    connect(SearchCombo, &QComboBox::activated, this, &TForm1::SearchComboChange);
    connect(AnyKeys, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            AnyKeysClick();
    });
    connect(AllKeys, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            AllKeysClick();
    });
    connect(CustomKeys, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            CustomKeysClick();
    });
    connect(Label3, &ClickLabel::clicked, this, &TForm1::Label3Click);
    connect(Label4, &ClickLabel::clicked, this, &TForm1::Label3Click);
    connect(Image1, &ClickLabel::clicked, this, &TForm1::Label3Click);
    connect(Image1, &ClickLabel::doubleClicked, this, &TForm1::Image1DblClick);
    connect(panel, &ClickPanel::clicked, this, &TForm1::Panel1Click);
    return SearchSheet;
}

QWidget* TForm1::buildAdvSheet() {
    AdvSheet = new QWidget;
    AdvSheet->setObjectName(QStringLiteral("AdvSheet"));
    auto* grid = new QGridLayout(AdvSheet);
    struct Row {
        EngineId id;
        const char* check;
        const char* caption;
        const char* query;
        const char* total;
    };
    static constexpr Row rows[] = {
        {EngineId::Infoseek, "WEngInfoC", "&Infoseek", "WInfoQ", "NumSeekL"},
        {EngineId::AltaVista, "WEngAltaC", "Alta&Vista", "WAltaQ", "NumAltal"},
        {EngineId::Excite, "WEngExcC", "&Excite", "WExciteQ", "NumExciteL"},
        {EngineId::HotBot, "WEngHotC", "Hot&Bot", "WHotQ", "NumHotBotL"},
        {EngineId::Lycos, "WEngLycC", "Ly&cos", "WLycosQ", "NumLycosL"},
        {EngineId::WebCrawler, "WEngWebcC", "&WebCrawler", "wCrawQ", "NumWebCrawlL"},
        {EngineId::Yahoo, "WEngYahooC", "&Yahoo", "WYahooQ", "NumYahooL"},
    };
    int i = 0;
    for (const Row& row : rows) {
        EngineControls& c = engines_[row.id];
        c.check = new QCheckBox(QString::fromLatin1(row.caption), AdvSheet);
        c.check->setObjectName(QString::fromLatin1(row.check));
        c.query = new QLineEdit(AdvSheet);
        c.query->setObjectName(QString::fromLatin1(row.query));
        c.query->setMinimumWidth(140);
        c.query->setAccessibleName(QString::fromLatin1(gridName(row.id).data()) +
                                   QStringLiteral(" query"));
        c.total = makeLabel(QStringLiteral("[0]"), AdvSheet, row.total);
        c.total->setMinimumWidth(60);
        const int r = i % 4;
        const int col = (i / 4) * 4;
        grid->addWidget(c.check, r, col);
        grid->addWidget(c.query, r, col + 1);
        grid->addWidget(c.total, r, col + 2);
        ++i;
        const EngineId id = row.id;
        connect(c.check, &QCheckBox::toggled, this, [this, id](bool on) {
            switch (id) {
                case EngineId::Infoseek:
                    WEngInfoCClick(on);
                    break;
                case EngineId::AltaVista:
                    WEngAltaCClick(on);
                    break;
                case EngineId::Excite:
                    WEngExcCClick(on);
                    break;
                case EngineId::HotBot:
                    WEngHotCClick(on);
                    break;
                case EngineId::Lycos:
                    WEngLycCClick(on);
                    break;
                case EngineId::WebCrawler:
                    WEngWebcCClick(on);
                    break;
                case EngineId::Yahoo:
                    WEngYahooCClick(on);
                    break;
            }
        });
    }
    WEngAllC = new QCheckBox(QStringLiteral("All En&gines"), AdvSheet);
    WEngAllC->setObjectName(QStringLiteral("WEngAllC"));
    grid->addWidget(WEngAllC, 3, 4);
    grid->setColumnMinimumWidth(3, 12);
    grid->setColumnStretch(7, 1);
    grid->setRowStretch(4, 1);
    connect(WEngAllC, &QCheckBox::toggled, this, &TForm1::WEngAllCClick);
    connect(engines_[EngineId::AltaVista].query, &QLineEdit::textChanged, this,
            &TForm1::WAltaQChange);
    return AdvSheet;
}

QWidget* TForm1::buildSetupSheet() {
    SetupSheet = new QWidget;
    SetupSheet->setObjectName(QStringLiteral("SetupSheet"));
    auto* form = new QFormLayout(SetupSheet);
    ProxyHostEdit = new QLineEdit(SetupSheet);
    ProxyHostEdit->setObjectName(QStringLiteral("ProxyHostEdit"));
    ProxyHostEdit->setAccessibleName(QStringLiteral("Proxy Host"));
    ProxyHostEdit->setMinimumWidth(200);
    ProxyPortEdit = new QLineEdit(SetupSheet);
    ProxyPortEdit->setObjectName(QStringLiteral("ProxyPortEdit"));
    ProxyPortEdit->setAccessibleName(QStringLiteral("Proxy Port"));
    ProxyPortEdit->setMaximumWidth(100);
    auto* hostLabel = makeLabel(QStringLiteral("Pro&xy Host"), SetupSheet, "Label5");
    auto* portLabel = makeLabel(QStringLiteral("Proxy Po&rt"), SetupSheet, "Label6");
    hostLabel->setBuddy(ProxyHostEdit);
    portLabel->setBuddy(ProxyPortEdit);
    form->addRow(hostLabel, ProxyHostEdit);
    form->addRow(portLabel, ProxyPortEdit);
    return SetupSheet;
}

QWidget* TForm1::buildAboutSheet() {
    AboutSheet = new QWidget;
    AboutSheet->setObjectName(QStringLiteral("AboutSheet"));
    auto* col = new QVBoxLayout(AboutSheet);
    auto* name = makeLabel(QStringLiteral("Skimora"), AboutSheet, "Label7");
    name->setFont(uiFont(32, true));
    setTextColor(name, Qt::blue);
    auto* version = makeLabel(QStringLiteral("Version 1.0"), AboutSheet, "Label8");
    version->setFont(uiFont(11, true));
    col->addWidget(name);
    col->addWidget(version);

    auto* links = new QFormLayout;
    Label15 = makeLink(QString::fromLatin1(MakerPages::home), "Label15", 11, Qt::blue, true);
    Label17 = makeLink(QString::fromLatin1(MakerPages::download), "Label17", 11, Qt::blue, true);
    Label19 = makeLink(QString::fromLatin1(MakerPages::ecard), "Label19", 11, Qt::blue, true);
    const std::pair<const char*, ClickLabel*> rows[] = {
        {"Search Engine", Label15}, {"Download Page", Label17}, {"Free Roses", Label19}};
    for (const auto& [caption, link] : rows) {
        auto* c = makeLabel(QString::fromLatin1(caption), AboutSheet);
        c->setFont(uiFont(11, true));
        links->addRow(c, link);
    }
    col->addLayout(links);
    col->addStretch();

    connect(Label15, &ClickLabel::clicked, this, &TForm1::Label3Click);
    connect(Label15, &ClickLabel::mouseMoved, this, &TForm1::Label15MouseMove);
    connect(Label17, &ClickLabel::clicked, this, &TForm1::Label17Click);
    connect(Label19, &ClickLabel::clicked, this, &TForm1::Label19Click);
    return AboutSheet;
}

QWidget* TForm1::buildGrid() {
    StringGrid1 = new QTableView;
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeader(new ColumnTitles(StringGrid1));
    model_ = new ResultGridModel(grid_, StringGrid1);
    StringGrid1->setModel(model_);
    StringGrid1->setItemDelegate(new ColumnLineDelegate(StringGrid1));
    StringGrid1->setShowGrid(false);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    StringGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setWordWrap(false);
    StringGrid1->setAccessibleName(QStringLiteral("Results"));
    StringGrid1->setMinimumHeight(120);
    const int rowHeight = std::max(15, StringGrid1->fontMetrics().height() + 3);
    StringGrid1->verticalHeader()->setMinimumSectionSize(rowHeight);
    StringGrid1->verticalHeader()->setDefaultSectionSize(rowHeight);
    StringGrid1->setColumnWidth(0, 295);
    StringGrid1->setColumnWidth(1, 347);
    StringGrid1->setColumnWidth(2, 364);
    QPalette p = StringGrid1->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    p.setColor(QPalette::Text, p.color(QPalette::ToolTipText));
    StringGrid1->setPalette(p);
    connect(StringGrid1, &QTableView::activated, this, &TForm1::StringGrid1DblClick);

    // New rows are followed while the list is scrolled to its end; a user reading earlier rows
    // is left where they are. The scroll waits for the window's next turn, so a page's many
    // rows cost one scroll, and while a run holds the list's repaints back it waits for the
    // next repaint (paceRunRepaints). Scrolling by hand calls off a scroll still to come.
    connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        const QScrollBar* bar = StringGrid1->verticalScrollBar();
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
                    if (!StringGrid1->updatesEnabled()) {
                        scrollHeld_ = true;
                        return;
                    }
                    followNewRows_ = false;
                    StringGrid1->scrollToBottom();
                },
                Qt::QueuedConnection);
        }
    });
    connect(StringGrid1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        followNewRows_ = false;
        scrollHeld_ = false;
    });
    return StringGrid1;
}

QWidget* TForm1::buildFooter() {
    auto* foot = new QWidget;
    footer_ = foot;
    auto* row = new QGridLayout(foot);
    row->setContentsMargins(6, 2, 6, 2);
    row->setVerticalSpacing(0);
    ProgL = makeLabel(QStringLiteral("Ready"), foot, "ProgL");
    ProgL->setMinimumWidth(300);
    keepSteady(ProgL, ProgL->text());
    Label13 = makeLabel(QStringLiteral("Count:"), foot, "Label13");
    ECount = makeLabel(QStringLiteral("[0]"), foot, "ECount");
    setTextColor(ECount, Qt::blue);
    ECount->setMinimumWidth(50);
    keepSteady(ECount, widestCount(ECount->fontMetrics()));
    ECount->setAccessibleName(QStringLiteral("Count"));
    row->addWidget(ProgL, 0, 0, 2, 1);
    row->setColumnStretch(1, 1);
    row->addWidget(Label13, 0, 2);
    row->addWidget(ECount, 1, 3);
    return foot;
}

void TForm1::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    Open1 = file->addAction(QStringLiteral("&Open..."), this, &TForm1::Open1Click);
    Open1->setObjectName(QStringLiteral("Open1"));
    SaveAs1 = file->addAction(QStringLiteral("Save &As..."), this, &TForm1::SaveAs1Click);
    SaveAs1->setObjectName(QStringLiteral("SaveAs1"));
    file->addSeparator();
    Exit1 = file->addAction(QStringLiteral("E&xit"), this, &TForm1::Exit1Click);
    Exit1->setObjectName(QStringLiteral("Exit1"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help2"));
    Help1 = help->addAction(QStringLiteral("&Contents"), this, &TForm1::Help1Click);
    Help1->setObjectName(QStringLiteral("Help1"));
    SearchTips2 = help->addAction(QStringLiteral("&About"), this, &TForm1::SearchTips2Click);
    SearchTips2->setObjectName(QStringLiteral("SearchTips2"));
}

void TForm1::buildDialogs() {
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilter(QStringLiteral("Skimora (*.skw)"));
    SaveDialog1->setOption(QFileDialog::HideNameFilterDetails);
    // The list is always written with ".skz" appended; the dialog itself asks nothing more.
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    OpenDialog1->setNameFilter(QStringLiteral("Skimora (*.skz)"));
    OpenDialog1->setOption(QFileDialog::HideNameFilterDetails);
    OpenDialog1->setDefaultSuffix(QStringLiteral("skw"));
    OpenDialog1->setDirectory(exeDir_);
}

}  // namespace skimora
