// The pages on the main window's buttons: Search (with Research), Stop, Skip and Exit.
#include "HelpPageKit.h"
#include "HelpPicture.h"
#include "HelpWindow.h"

namespace skimora {

namespace {

// The accessible name is needed because the button carries an icon and no text. The icon comes
// later: the caller keeps the pointer in a member, and setButtonPictures sets the icon through it.
QToolButton* makeButtonPicture(const char* name, const QString& what) {
    auto* b = new HelpButtonPicture;
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(what);
    return b;
}

}  // namespace

// ensurePages calls this once and adds the returned page to the stack. Both picture members must
// be set on the way, because setButtonPictures uses them without a null check as soon as
// ensurePages is done.
QWidget* HelpWindow::buildSearch() {
    HelpTopic t =
        makeHelpTopic({"hpanel9", "Button17", "helpprev9", "helpnext9", "Button21"}, "Search");
    // "<<" leads to Setup and ">>" to Stop. Those two pages name this one in return, so a page put
    // in between means changing both neighbours.
    wireTopic(t, &HelpWindow::showSetup, &HelpWindow::showStop);
    HelpBox& b = t.box;
    // A sentence runs on over several calls with no blank at the joint, as each call makes a row
    // of its own. New wording has to be broken into rows by hand.
    b.text("The Search button starts the search of all the engines you have chosen. It is greyed");
    b.text(
        "out until you type into the Search box or choose \"Advanced\", and while a search runs.");
    b.text("After a search has finished, change the search text (or press Stop) to use it again.");
    b.gap();
    b.text("To start a search:");
    // Each link switches straight to its page through the slot it is given. The commas belong to
    // the link captions, while the blank between the first two links is plain text.
    b.line(HelpLineStyle::Step)
        .text("1.  Choose ")
        .link("Label133", "Any Keyword,", this, &HelpWindow::showAnyKeyword)
        .text(" ")
        .link("Label134", "All Keywords,", this, &HelpWindow::showAllKeywords)
        .text(" or ")
        .link("Label135", "Advanced", this, &HelpWindow::showAdvanced)
        .text(" on the \"Search\" tab.");
    b.step("2.  Tick the engines you want, or \"All Engines\", on the \"Advanced\" tab.");
    b.step(
        "3.  Type your keywords into the Search box, or, for Advanced, a search into each "
        "engine's box.");
    searchPicture_ = makeButtonPicture("StartPicture", "Picture of the Search button");
    b.line(HelpLineStyle::Step).text("4.  Press Search ").widget(searchPicture_);
    b.gap();
    b.text("New results are added below the ones already in the list. Within one search every");
    b.text("address is listed only once.");
    researchPicture_ = makeButtonPicture("ResearchPicture", "Picture of the Research button");
    b.line()
        .text("To start afresh, press Research ")
        .widget(researchPicture_)
        .text(": it clears the current results and starts a new");
    b.text("search with your new settings. It works once you have typed into the Search box,");
    b.text("and only while Search can be used.");
    // turnPage looks up the "<<" and ">>" buttons by the page shown, so the panel returned must be
    // the one wireTopic was given.
    return t.panel;
}

QWidget* HelpWindow::buildStop() {
    HelpTopic t =
        makeHelpTopic({"Hpanel10", "Button18", "helpprev10", "helpnext10", "Button23"}, "Stop");
    wireTopic(t, &HelpWindow::showSearch, &HelpWindow::showSkip);
    HelpBox& b = t.box;
    b.text("The Stop button ends the searching. It does not cut off at once: the page that is");
    b.text("being fetched is allowed to finish and its results are added, which may take a few");
    b.text("seconds. After that no more pages are asked for, and the status line shows");
    b.text("\"[FINISHED]\".");
    b.gap();
    b.text("Stop makes the Search button available again. Once the search has ended, pressing");
    b.text("Search searches once more and adds the new results below the ones you have;");
    b.text("Research starts again with an empty list.");
    b.gap();
    // A word, unlike a link, is given no slot, so "Skip" leads nowhere here; the reader gets to
    // that page with ">>".
    b.line()
        .text("Stop ends all searching, unlike ")
        .word("SkipW10", "Skip")
        .text(", which skips only the engine being searched.");
    return t.panel;
}

QWidget* HelpWindow::buildSkip() {
    HelpTopic t =
        makeHelpTopic({"hpanel11", "Button20", "helpprev11", "helpnext11", "Button25"}, "Skip");
    wireTopic(t, &HelpWindow::showStop, &HelpWindow::showExit);
    HelpBox& b = t.box;
    b.text("The Skip button skips the engine being searched, without stopping the search.");
    b.text("Skimora abandons the page it is fetching, keeps the part of it that had already");
    b.text("arrived, and goes on with the next engine; the status line shows \"[Failed]\" for the");
    b.text("skipped page. The engine is not excluded: it is asked again at its next turn.");
    b.gap();
    b.text("Skip helps when an engine is slow or does not answer.");
    b.gap();
    b.text("To drop an engine during a search, untick it on the \"Advanced\" tab (and make sure");
    b.text("\"All Engines\" is not ticked), then press Skip while that engine is being searched.");
    return t.panel;
}

// Without a ">>" handler wireTopic still connects Contents, Close and "<<". A keyboard user who
// arrives with ">>" from Skip gets the focus on this page's ">>" if it is enabled, and on "<<" if
// not.
QWidget* HelpWindow::buildExit() {
    HelpTopic t =
        makeHelpTopic({"hpanel12", "Button22", "helpprev12", "helpnext12", "Button27"}, "Exit");
    // ">>" on the last page leads nowhere.
    wireTopic(t, &HelpWindow::showSkip, nullptr);
    HelpBox& b = t.box;
    b.text("The Exit button ends Skimora at once, even in the middle of a search. The results in");
    // The sentence changes rows here because "File" is set as a word, which needs a row built from
    // parts.
    b.line()
        .text("the list are not kept: they are lost unless you save them first through the ")
        .word("FileW12", "File");
    b.text("menu, with \"Save As...\". You can open a saved list again later through");
    b.text("File > \"Open...\".");
    b.gap();
    b.text("Exit also keeps your proxy settings from the \"Setup\" tab for the next time.");
    return t.panel;
}

}  // namespace skimora
