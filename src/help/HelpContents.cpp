// The contents page: the heading, the version line and one entry per topic.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "HelpPageKit.h"
#include "WebSHF.h"

namespace skimora {

QWidget* THelpForm::buildContents() {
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
        {"Label2", "Overview", &THelpForm::Label2Click},
        {"Label3", "Searching Modes", &THelpForm::Label3Click},
        {"Label4", "Simple Mode", &THelpForm::Label4Click},
        {"Label5", "Advanced Mode", &THelpForm::Label5Click},
        {"Label79", "Any Keyword", &THelpForm::AnyKVisClick},
        {"Label109", "All  Keywords", &THelpForm::AllKVisClick},
        {"Label112", "Advanced", &THelpForm::AdvModeVisClick},
        {"Label113", "Setup", &THelpForm::SetUpVisClick},
        {"Label121", "Search", &THelpForm::SearchVisClick},
        {"Label122", "Stop", &THelpForm::StopVisClick},
        {"Label123", "Skip", &THelpForm::Label123Click},
        {"Label124", "Exit", &THelpForm::Label124Click},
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
