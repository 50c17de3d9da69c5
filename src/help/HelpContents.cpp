// The contents page: the heading, the version line and one entry per topic.
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "DesktopScale.h"
#include "HelpPageKit.h"
#include "HelpWindow.h"
#include "ScreenPlacement.h"

namespace skimora {

QWidget* HelpWindow::buildContents() {
    auto* panel = new HelpPage;
    panel->setObjectName(QStringLiteral("HPanel0"));
    const QColor background = panel->palette().color(QPalette::Window);
    // Scrolls only where a large font makes the entries outgrow the window; the entries take
    // the focus and are scrolled into view as they do.
    auto* area = new QScrollArea(panel);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->viewport()->setBackgroundRole(QPalette::Window);
    scrollToFocus(area);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    auto* inside = new QWidget;
    inside->setObjectName(QStringLiteral("HPanel0Entries"));
    auto* page = new QVBoxLayout(inside);
    page->setContentsMargins(scaled(12), scaled(14), scaled(12), scaled(12));
    page->setSpacing(scaled(6));
    page->addWidget(makeHelpHeading(QStringLiteral("Table of Contents"), 24,
                                    QStringLiteral("HPanel0Head"), background),
                    0, Qt::AlignHCenter);
    page->addWidget(makeHelpHeading(QStringLiteral("Skimora Version 1.0"), 13,
                                    QStringLiteral("HPanel0Version"), background, false),
                    0, Qt::AlignHCenter);
    page->addSpacing(scaled(24));

    struct Entry {
        const char* name;
        const char* caption;
        Handler open;
    };
    const Entry entries[] = {
        {"Label2", "Overview", &HelpWindow::showOverview},
        {"Label3", "Searching Modes", &HelpWindow::showSearchingModes},
        {"Label4", "Simple Mode", &HelpWindow::showSearchingModes},
        {"Label5", "Advanced Mode", &HelpWindow::showAdvancedMode},
        {"Label79", "Any Keyword", &HelpWindow::showAnyKeyword},
        {"Label109", "All  Keywords", &HelpWindow::showAllKeywords},
        {"Label112", "Advanced", &HelpWindow::showAdvanced},
        {"Label113", "Setup", &HelpWindow::showSetup},
        {"Label121", "Search", &HelpWindow::showSearch},
        {"Label122", "Stop", &HelpWindow::showStop},
        {"Label123", "Skip", &HelpWindow::showSkip},
        {"Label124", "Exit", &HelpWindow::showExit},
    };
    // One column, its entries left-aligned, the column itself centred under the heading.
    auto* column = new QVBoxLayout;
    column->setSpacing(scaled(2));
    for (const Entry& e : entries) {
        auto* link =
            new HelpLink(QString::fromLatin1(e.caption), helpFont(15, true), true, background);
        link->setObjectName(QString::fromLatin1(e.name));
        connect(link, &HelpLink::clicked, this, e.open);
        column->addWidget(link, 0, Qt::AlignLeft);
    }
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addLayout(column);
    centre->addStretch(1);
    page->addLayout(centre);
    page->addStretch(1);
    area->setWidget(inside);
    return panel;
}

}  // namespace skimora
