// The pages on the three search options and on the proxy setup.
#include "DesktopScale.h"
#include "HelpPageKit.h"
#include "HelpPicture.h"
#include "HelpWindow.h"

namespace skimora {

namespace {

// The six steps of a Simple mode search; only the option chosen in the second step differs.
void simpleSteps(HelpBox& steps, const QString& option) {
    // Takes the box by reference because gap() and line() change its current paragraph. The six
    // steps fill seven rows: the third runs on, with five blanks in place of its number.
    steps.step("1.  Go to the \"Search\" tab.");
    // The option must read exactly as on the Search tab. "Match any Keyword" gives: 2.  Choose
    // "Match any Keyword".
    steps.step("2.  Choose \"" + option + "\".");
    steps.step("3.  Type your keywords into the Search box,");
    steps.step("     with a blank between them.");
    steps.step("4.  Go to the \"Advanced\" tab.");
    steps.step("5.  Tick the engines you want, or \"All Engines\".");
    steps.step("6.  Press the Search button to start.");
    // Ends the paragraph, so a screen reader gets the steps as one piece and the note below as
    // another.
    steps.gap();
    // The rows are kept short because a picture stands to the right of this column.
    steps.text("Choosing \"" + option + "\" ticks");
    steps.text("\"All Engines\" for you; untick it to ask only the");
    steps.text("engines you tick. The results appear in the list");
    steps.text("as they arrive.");
}

// The box size is given in unscaled pixels and scaled here, so callers must not scale it
// themselves. The picture has no parent yet; the layout it is put into takes it over.
HelpPicture* makeTabPicture(const char* name, QSize box, const QString& what) {
    auto* picture = new HelpPicture(scaled(box));
    picture->setObjectName(QString::fromLatin1(name));
    picture->setAccessibleName(what);
    return picture;
}

}  // namespace

QWidget* HelpWindow::buildAnyKeyword() {
    HelpTopic t =
        makeHelpTopic({"hpanel5", "Button3", "helpprev5", "helpnext5", "Button11"}, "Any Keyword");
    // "<<" goes back to the second page on the Advanced Mode and ">>" on to All Keywords.
    wireTopic(t, &HelpWindow::showAdvancedModeMore, &HelpWindow::showAllKeywords);
    HelpBox& b = t.box;
    b.line()
        .text("Any Keyword is the first option of the ")
        .word("SimpleModeW5", "Simple Mode")
        .text(". It finds the documents that contain");
    b.text("one or more of your keywords, so it brings the most results.");
    b.gap();
    // Kept in a member because the box is still empty: setTabPictures() fills it later, after
    // making sure that the pages, and with them this pointer, exist.
    anyKeywordPicture_ =
        makeTabPicture("SearchTabPicture5", {167, 190}, "Picture of the Search tab");
    // From here on the text goes into the returned box, to the left of the picture. Lines added to
    // the page's own box would land below both.
    HelpBox steps = b.beside(anyKeywordPicture_);
    simpleSteps(steps, "Match any Keyword");
    return t.panel;
}

QWidget* HelpWindow::buildAllKeywords() {
    HelpTopic t = makeHelpTopic({"hpanel6", "Button12", "helpprev6", "helpnext6", "Button15"},
                                "All Keywords");
    wireTopic(t, &HelpWindow::showAnyKeyword, &HelpWindow::showAdvanced);
    HelpBox& b = t.box;
    b.text("All Keywords finds only the documents that contain all of your keywords, so it");
    b.text("brings fewer results, but closer ones.");
    b.line()
        .text("For a separate search for each engine, use the ")
        .link("Label92", "Advanced Mode.", this, &HelpWindow::showAdvanced);
    // Gives the space above the split; beside() ends the paragraph by itself but adds no space.
    b.gap();
    allKeywordsPicture_ =
        makeTabPicture("SearchTabPicture6", {167, 190}, "Picture of the Search tab");
    // A separate picture from the one on the Any Keyword page, since a widget can stand in one
    // place only and each shows its own option chosen.
    HelpBox steps = b.beside(allKeywordsPicture_);
    simpleSteps(steps, "Match All Keywords");
    return t.panel;
}

QWidget* HelpWindow::buildAdvanced() {
    HelpTopic t =
        makeHelpTopic({"hpanel7", "Button16", "helpprev7", "helpnext7", "Button19"}, "Advanced");
    wireTopic(t, &HelpWindow::showAllKeywords, &HelpWindow::showSetup);
    HelpBox& b = t.box;
    b.line()
        .text("With the ")
        .link("Label104", "Advanced Mode", this, &HelpWindow::showAdvanced)
        .text(" option each engine gets a search of its own. It is not bound");
    b.text("to Any or All, so you can use the signs each engine understands.");
    b.gap();
    // This box is wider and lower than the 167 by 190 of the two option pages. The picture is cut
    // to it, not shrunk, so the size decides how much of the tab can be seen.
    advancedPicture_ =
        makeTabPicture("AdvancedTabPicture7", {198, 176}, "Picture of the Advanced tab");
    HelpBox steps = b.beside(advancedPicture_);
    // Written out here rather than through simpleSteps(), because this mode has five steps of its
    // own and no keywords in the Search box.
    steps.step("1.  On the \"Search\" tab, choose \"Advanced\".");
    steps.step("2.  Go to the \"Advanced\" tab (Skimora opens it");
    steps.step("     for you).");
    steps.step("3.  Type a search into the box beside each engine");
    steps.step("     you want to ask.");
    steps.step("4.  Tick those engines.");
    steps.step("5.  Press the Search button to start.");
    steps.gap();
    steps.text("Choosing \"Advanced\" unticks \"All Engines\" and");
    steps.text("greys out the Search box; its text is kept. If you");
    steps.text("tick \"All Engines\", every engine is asked, also");
    steps.text("those whose box is empty.");
    return t.panel;
}

QWidget* HelpWindow::buildSetup() {
    HelpTopic t =
        makeHelpTopic({"hpanel8", "Button6", "helpprev8", "helpnext8", "Button14"}, "Setup");
    // Links may point to pages built after this one: the targets are looked up when a button is
    // pressed, and ensurePages() has made every page by then.
    wireTopic(t, &HelpWindow::showAdvanced, &HelpWindow::showSearch);
    HelpBox& b = t.box;
    b.text("Skimora can reach the search engines through a proxy server. The two proxy fields");
    b.text("are on the \"Setup\" tab of the main window.");
    b.gap();
    b.text("If you do not use a proxy, or do not know its settings, leave both fields empty.");
    b.gap();
    // The installed default settings name the stand-in (SKIMORA_STANDIN_PORT, set by the build).
    b.text(QStringLiteral("The installed default, Proxy Host 127.0.0.1 with Proxy Port %1, is "
                          "the engine")
               .arg(SKIMORA_STANDIN_PORT));
    b.text("stand-in that comes with Skimora: type those two back to return to it.");
    b.gap();
    b.text("Otherwise, on the \"Setup\" tab:");
    // One step on one long row, with no break by hand: the two string pieces are joined before
    // step() sees them.
    b.step(
        "1.  Type the IP number of the proxy host (for example 10.0.0.1) into the Proxy Host "
        "field.");
    b.step("2.  Type its port number (for example 8080) into the Proxy Port field.");
    b.gap();
    // These rows state when the proxy settings take effect and when they are saved; a change to
    // either behaviour has to be made here too.
    b.text("A change takes effect with the next page Skimora fetches. The settings are kept for");
    b.text("the next time only when you leave Skimora with the Exit button or File > \"Exit\";");
    b.text("closing the window in another way keeps the settings you had before.");
    b.gap();
    b.text("To search the real web through your own searx or SearXNG instance, put a file");
    b.text("named skimora-engines.conf in your configuration folder (~/.config), such as:");
    // Each line of the sample file is a row of its own and must stay so, as the reader copies its
    // layout. In the paragraph's text the rows are joined by blanks. On a page this long the box
    // may need to scroll, and then it takes the keyboard focus.
    b.example("[Upstream]");
    b.example("Url=http://127.0.0.1:8888/");
    b.example("Infoseek=duckduckgo");
    b.example("AltaVista=bing");
    b.example("Excite=brave");
    b.example("HotBot=mojeek");
    b.example("Lycos=qwant");
    b.example("WebCrawler=wikipedia");
    b.example("Yahoo=yahoo");
    // Explains the rows above without a gap(), so the sample and its explanation are one paragraph
    // to a screen reader.
    b.text("Url is your instance's address; each engine's line names the engine of your");
    b.text("instance that answers in its place. These engines are only a suggestion: name any");
    b.text("your instance has, and an engine you leave out keeps the bundled pages. Your");
    b.text("instance must allow its JSON format: in SearXNG's settings.yml, add json to the");
    b.text("formats under search (beside html) and restart it; searx 1.1 answers JSON as it");
    b.text("is. The file is read when the local stand-in starts. A page your instance does not");
    b.text("give fails, and the reason names your search service.");
    return t.panel;
}

}  // namespace skimora
