// The contents page: the heading, the version line and one entry per topic.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "HelpPageKit.h"
#include "HelpWindow.h"

namespace skimora {

QWidget* HelpWindow::buildContents() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("HPanel0"));
    auto* page = new QVBoxLayout(panel);
    page->setContentsMargins(12, 14, 12, 12);
    page->setSpacing(6);
    page->addWidget(
        makeHelpHeading(QStringLiteral("Table of Contents"), 24, QStringLiteral("HPanel0Head")), 0,
        Qt::AlignHCenter);
    page->addWidget(makeHelpHeading(QStringLiteral("Skimora Version 1.0"), 13,
                                    QStringLiteral("HPanel0Version")),
                    0, Qt::AlignHCenter);
    page->addSpacing(24);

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
    column->setSpacing(2);
    for (const Entry& e : entries) {
        auto* link = new HelpLink(QString::fromLatin1(e.caption), helpFont(15, true), true);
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
    return panel;
}

}  // namespace skimora
