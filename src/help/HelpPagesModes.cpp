// The pages on what the program offers and on its searching modes.
#include "EngineId.h"
#include "HelpPageKit.h"
#include "HelpWindow.h"

namespace skimora {

namespace {

// Passes the length along, because a string_view need not end in a null character.
QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// The lines of the overview's point on the engines: how many, and each by name, broken as the
// page's other lines are, no wider than its widest.
QStringList engineLines() {
    // Counted in characters, not pixels, so it is unaffected by the font or the desktop's scale.
    constexpr qsizetype kWidth = 84;
    QString names;
    // Joins the names as in a sentence: A, then "A and B", then "A, B and C". The test for the
    // first name comes before the one for the last, so a single name gets no "and" in front.
    for (std::size_t i = 0; i < kEngineCount; ++i) {
        names += i == 0 ? QString() : i + 1 == kEngineCount ? QStringLiteral(" and ") : ", ";
        names += latin1(kEngineTable[i].gridName);
    }
    // Splitting keeps empty parts: the two blanks after the bullet give "•", "", "search", and
    // joining them again with one blank each restores both.
    const QStringList words =
        (QStringLiteral("•  search up to ") + QString::fromStdString(engineCountInWords()) +
         QStringLiteral(" popular engines at once: ") + names + u';')
            .split(u' ');
    QStringList lines{QString()};
    for (const QString& word : words) {
        // True for the bullet alone, which starts the first line without a blank before it.
        const bool first = lines.last().isEmpty() && lines.size() == 1;
        // The 1 is the blank that joins the word on. A line of 80 characters still takes a word of
        // 3, making 84, but one of 4 would make 85 and moves to a new line. A word is never cut,
        // so one longer than the limit overruns it.
        if (!first && lines.last().size() + 1 + word.size() > kWidth) {
            // Three blanks, and the joining blank below makes four, the indent that the page's
            // other continued points use.
            lines << QStringLiteral("   ");
        }
        lines.last() += (first ? QString() : QStringLiteral(" ")) + word;
    }
    return lines;
}

}  // namespace

QWidget* HelpWindow::buildOverview() {
    HelpTopic t =
        makeHelpTopic({"Hpanel1", "Hcontentsb", "Helpprev1", "HelpNext1", "Button8"}, "Overview");
    wireTopic(t, &HelpWindow::showAnyKeyword, &HelpWindow::showSearchingModes);
    // A reference and not a copy: the box remembers its current paragraph, and a copy would go its
    // own way from the first line on.
    HelpBox& b = t.box;
    // Each call is one row on the screen and the labels do not wrap, so line breaks are chosen
    // here by hand. The rows up to the next gap() form one paragraph, which reads them as running
    // sentences.
    b.text("Skimora is a meta-search tool: it sends your search to several web search engines");
    b.text("at once and gathers what they find into one list. With Skimora you can");
    b.gap();
    for (const QString& line : engineLines()) {
        b.text(line);
    }
    b.text("•  give each engine a search of its own, more focused, if you are an advanced user;");
    b.text("•  get each address only once: duplicate addresses are removed, both within one");
    b.text("    engine's results and across the engines;");
    b.text("•  see all the results in one scrollable list, instead of engine by engine and");
    b.text("    screen by screen.");
    b.gap();
    b.text("Double-click a row of the list to open its address in your web browser. You can");
    b.text(
        "save the list through File > \"Save As...\" and open it again through File > "
        "\"Open...\".");
    b.gap();
    b.small("Disclaimer: the maker of Skimora is not affiliated with any of the search engines");
    b.small("named in this program or in its help, and is not responsible for their results.");
    // The rest of the HelpTopic is pointers to widgets that live on inside the panel, so the panel
    // is all the window needs to keep.
    return t.panel;
}

QWidget* HelpWindow::buildSearchingModes() {
    HelpTopic t = makeHelpTopic({"Hpanel2", "Button1", "Helpprev2", "Helpnext2", "Button4"},
                                "Searching Modes");
    // Sets what "<<" and ">>" open. The neighbouring pages name their own targets, so moving a
    // page in the order means changing their calls as well.
    wireTopic(t, &HelpWindow::showOverview, &HelpWindow::showAdvancedMode);
    HelpBox& b = t.box;
    // The blanks around the link words belong to the text pieces, because the row itself has no
    // spacing. The chain works on a temporary HelpLine, which lasts until the semicolon.
    b.line()
        .text("Skimora searches in one of two basic modes: the ")
        .word("SimpleModeW2", "Simple mode")
        .text(" and the ")
        .link("Label46", "Advanced Mode.", this, &HelpWindow::showAdvanced);
    b.gap();
    // The colon is a piece of its own without a leading blank, so it stands right against the
    // link.
    b.line()
        .text("The Simple mode has two options, ")
        .link("Label49", "Any Keyword", this, &HelpWindow::showAnyKeyword)
        .text(" and ")
        .link("Label51", "All Keywords", this, &HelpWindow::showAllKeywords)
        .text(":");
    b.line()
        .link("Label15", "Any Keyword:", this, &HelpWindow::showAnyKeyword)
        .text(" finds the documents that contain one or more of your keywords.");
    b.line()
        .text("With ")
        .link("Label16", "All Keywords", this, &HelpWindow::showAllKeywords)
        .text(" you get only the documents that contain all of your keywords.");
    b.gap();
    // The sentence runs on in the text() calls below. They open new rows of the same paragraph, so
    // "into the" and "box beside" are read out with a blank between them.
    b.line()
        .text("In the ")
        .link("Label54", "Advanced Mode,", this, &HelpWindow::showAdvanced)
        .text(" each engine gets a search of its own, which you type into the");
    b.text("box beside the engine's name. It is not bound to Any or All, so your searches can be");
    b.text("more focused, but what they can do depends on what each engine supports.");
    b.gap();
    b.text("You choose the mode on the \"Search\" tab of the main window: \"Match any Keyword\",");
    b.text("\"Match All Keywords\" or \"Advanced\".");
    b.gap();
    b.line()
        .link("Label17", "Advanced Mode:", this, &HelpWindow::showAdvanced)
        .text(" a search of your own for each engine, set up in five short steps.");
    b.text("The next two pages (press \">>\") explain the signs the engines understand; the");
    b.line()
        .text("steps of a search in this mode are shown under ")
        .link("Label1", "Advanced Mode.", this, &HelpWindow::showAdvanced);
    return t.panel;
}

QWidget* HelpWindow::buildAdvancedMode() {
    // The two blanks are shown in the heading, but title() and the box's accessible name reduce
    // them to one, so to a screen reader this page and the next share a name.
    HelpTopic t = makeHelpTopic({"Hpanel3", "Button5", "Helpprev3", "helpnext3", "Button10"},
                                "Advanced  Mode");
    wireTopic(t, &HelpWindow::showSearchingModes, &HelpWindow::showAdvancedModeMore);
    HelpBox& b = t.box;
    b.text("In the Advanced Mode you write each engine's search yourself. All engines except");
    b.text("Yahoo understand the following signs.");
    b.gap();
    b.text("Put a plus sign (+) right before a word that every document found must contain, and");
    b.text("a minus sign (-) right before a word that must not appear in it. For example");
    // Indented on a row of its own, yet still within the sentence: there is no gap(), so it is
    // read as "For example +jaguar -car finds documents".
    b.example("+jaguar -car");
    b.text("finds documents about jaguars that do not mention cars.");
    b.gap();
    b.text("Put words in double quotes when they must appear next to each other, in that order.");
    b.text("For example");
    b.example("\"Abraham Lincoln\"");
    b.text("finds documents with the name Abraham Lincoln, not just documents where both words");
    b.text("appear somewhere.");
    b.gap();
    // Describes what the program does to a search before sending it; keep it in step with that
    // code.
    b.text(
        "Skimora passes your search on as you typed it; it only removes the blanks at its start");
    b.text("and end and turns several blanks in a row into one.");
    return t.panel;
}

QWidget* HelpWindow::buildAdvancedModeContinued() {
    HelpTopic t =
        makeHelpTopic({"hpanel4", "Button2", "Helpprev4", "HelpNex4", "Button7"}, "Advanced Mode");
    wireTopic(t, &HelpWindow::showAdvancedMode, &HelpWindow::showAnyKeyword);
    HelpBox& b = t.box;
    b.text("To find words in the title of a document, put title: right before them. For example");
    b.example("title:gardening");
    b.text("finds documents whose title contains the word gardening.");
    b.gap();
    b.text("When you search for a name, write it with capitals, as in Paris or Lincoln: many");
    b.text("engines then look for the name and not for the ordinary word.");
    b.gap();
    b.text("Each engine offers further kinds of search. Its own search help tells you more:");
    // The rows follow the order of the engine table, and engines without a help page are left out.
    // The first column lines the addresses up; they are text to select with the mouse, not links.
    for (const EngineRow& engine : kEngineTable) {
        if (!engine.helpPage.empty()) {
            b.line().column(latin1(engine.gridName), 100).copyable(latin1(engine.helpPage));
        }
    }
    return t.panel;
}

}  // namespace skimora
