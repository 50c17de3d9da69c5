/*
 * Pins down how an offered hit gets into a run: addUrl judges an address against the run state,
 * filterTitle strips tags from a title, acceptHit turns an admitted hit into a grid row plus
 * counters, and refreshCount shows the number of data rows. The table tests call addUrl, the
 * address list's find and filterTitle directly, while the later ones go through acceptHit on a
 * ReaderDesk and look at state, grid and view together. A state or desk is built afresh inside the
 * test function, so no test depends on what another left behind.
 */
#include <QTest>
#include <string>

#include "Acceptance.h"
#include "ReaderDesk.h"

using namespace skimora;
using skimora::test::latin1;
using skimora::test::ReaderDesk;

namespace {

std::string numbered(int i) {
    return "http://host" + std::to_string(i) + ".example/";
}

// The counters acceptHit moves, in one comparable text.
QString counters(const ReaderDesk& d) {
    // Writes "hits/run hits" per engine in kAllEngines order, then the two sizes. After one
    // admitted hit on a fresh desk one engine reads "1/1", the others "0/0", followed by "urls=1
    // rows=3", the rows being header, hit and blank last row. Comparing this text before and after
    // a refused hit shows that no counter moved.
    QStringList out;
    for (EngineId e : kAllEngines) {
        out << QString::number(d.state.engineHits[e]) + "/" +
                   QString::number(d.state.engineRunHits[e]);
    }
    return out.join(' ') + " urls=" + QString::number(d.state.urlCount) +
           " rows=" + QString::number(d.grid.rowCount());
}

// Addresses of one length that differ only in a few characters after the scheme: only their
// whole texts tell them apart.
std::string lookAlike(int i) {
    std::string a = "http://www0000.example/results";
    for (int d = 0; d < 4; ++d, i /= 10) {
        a[13 - d] = static_cast<char>('0' + i % 10);
    }
    return a;
}

}  // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data is no test
// itself: it fills the table for the slot of the same name without the ending, which then runs
// once per row.
class TestAcceptance : public QObject {
    Q_OBJECT

private slots:
    void addUrlOnFreshRun_data();
    void addUrlOnFreshRun();
    void addUrlDuplicates_data();
    void addUrlDuplicates();
    void addUrlCapacity();
    void addUrlAmongLookAlikes_data();
    void addUrlAmongLookAlikes();
    void findAfterSlotsAreRewritten_data();
    void findAfterSlotsAreRewritten();
    void filterTitle_data();
    void filterTitle();
    void acceptHitRowDiscipline();
    void acceptHitDropsRejected();
    void laterRunAddsBelowAndAgain();
    void admissionBound();
    void refreshCountShowsDataRows();
};

// Two conditions are probed: at least 8 characters, and the letters "http" somewhere in the
// address in any case. The rows sit on both sides of each limit, since neither condition is enough
// alone.
void TestAcceptance::addUrlOnFreshRun_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("admitted");

    QTest::newRow("8 characters") << QByteArray("HTTP://a") << true;
    QTest::newRow("8 characters, mixed case") << QByteArray("hTtP://a") << true;
    // Has the letters but is one character short, so the length alone refuses it.
    QTest::newRow("7 characters") << QByteArray("http://") << false;
    QTest::newRow("short with the letters") << QByteArray("HTTP") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("letters in the middle") << QByteArray("xx-http-yy") << true;
    QTest::newRow("letters at the end") << QByteArray("ftp://a.example/http") << true;
    // The search must go on after "htt" fails at the 'x' and still find the "HTtp" near the end.
    QTest::newRow("a near miss in front, the letters behind")
        << QByteArray("httx://a.example/HTtp") << true;
    QTest::newRow("no such letters") << QByteArray("ftp://files.example/") << false;
    QTest::newRow("letters apart") << QByteArray("htt p://a.example/") << false;
    // Nothing is trimmed or checked beyond the two conditions: leading, inner and trailing blanks
    // do not refuse an address.
    QTest::newRow("kept as cut, blanks and all") << QByteArray(" http://a b ") << true;
}

void TestAcceptance::addUrlOnFreshRun() {
    QFETCH(QByteArray, address);
    QFETCH(bool, admitted);
    // The state is const because addUrl only gives a verdict; entering the address and raising
    // urlCount are left to the caller.
    const HarvestState state;
    QCOMPARE(addUrl(state, address.toStdString()), admitted);
}

void TestAcceptance::addUrlDuplicates_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("admitted");

    // Duplicates are found by exact text. A change of letter case or one slash more or less makes
    // a new address, even where both would lead to the same page.
    QTest::newRow("same address") << QByteArray("http://a.example/x") << false;
    QTest::newRow("other letter case") << QByteArray("HTTP://a.example/x") << true;
    QTest::newRow("trailing slash added") << QByteArray("http://a.example/x/") << true;
    QTest::newRow("trailing slash missing") << QByteArray("http://a.example/") << true;
    QTest::newRow("second entry") << QByteArray("http://b.example/") << false;
    QTest::newRow("slot beyond UrlCount does not count")
        << QByteArray("http://stale.example/") << true;
}

void TestAcceptance::addUrlDuplicates() {
    QFETCH(QByteArray, address);
    QFETCH(bool, admitted);
    HarvestState state;
    state.urlList[0] = "http://a.example/x";
    state.urlList[1] = "http://b.example/";
    state.urlList[2] = "http://stale.example/";  // left from an earlier run
    // Only slots 0 and 1 count. Slot 2 still holds a text, but a match there must not refuse the
    // address, because a new run resets the count and not the slots.
    state.urlCount = 2;
    QCOMPARE(addUrl(state, address.toStdString()), admitted);
}

void TestAcceptance::addUrlCapacity() {
    HarvestState state;
    // The count is set directly and the slots stay empty, so only the limit can decide. With 4999
    // taken, one place is left and the address is admitted; with 5000 the same address is refused.
    state.urlCount = 4999;
    QVERIFY(addUrl(state, "http://last.example/"));
    state.urlCount = 5000;
    QVERIFY(!addUrl(state, "http://last.example/"));
}

void TestAcceptance::addUrlAmongLookAlikes_data() {
    QTest::addColumn<int>("offered");  // which look-alike
    QTest::addColumn<bool>("admitted");

    QTest::newRow("the first entry") << 0 << false;
    QTest::newRow("an entry inside a block") << 1234 << false;
    QTest::newRow("the last entry") << 2999 << false;
    // Number 3000 does stand in the list, in slot 3000, but that is the first slot outside the
    // count of 3000. It tests the edge that 2999 tests from inside.
    QTest::newRow("one never accepted") << 3000 << true;
    QTest::newRow("one beyond UrlCount") << 4000 << true;
}

void TestAcceptance::addUrlAmongLookAlikes() {
    QFETCH(int, offered);
    QFETCH(bool, admitted);
    HarvestState state;
    // Look-alike i goes into slot i, so the position find returns must equal the number offered.
    // 4001 slots are filled and 3000 counted, which leaves matching texts behind the limit that
    // must be ignored.
    for (int i = 0; i < 4001; ++i) {
        state.urlList[static_cast<std::size_t>(i)] = lookAlike(i);
    }
    state.urlCount = 3000;
    QCOMPARE(addUrl(state, lookAlike(offered)), admitted);
    // find and addUrl have to agree: -1 for an admitted address, otherwise the slot of the earlier
    // entry that refused it.
    QCOMPARE(state.urlList.find(lookAlike(offered), state.urlCount), admitted ? -1 : offered);
}

void TestAcceptance::findAfterSlotsAreRewritten_data() {
    // Each step "slot=text" writes a slot as the list's users do, "slot=@other" copies another
    // slot's text into it; then the first slot below count holding the text is asked for.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("found");

    QTest::newRow("a rewritten slot no longer holds its old text")
        << QStringList{"0=a", "0=b"} << QByteArray("a") << 5 << -1;
    QTest::newRow("a rewritten slot holds its new text")
        << QStringList{"0=a", "0=b"} << QByteArray("b") << 5 << 0;
    QTest::newRow("the lower of two holders rewritten")
        << QStringList{"1=x", "3=x", "1=y"} << QByteArray("x") << 5 << 3;
    QTest::newRow("the higher of two holders rewritten")
        << QStringList{"1=x", "3=x", "3=y"} << QByteArray("x") << 5 << 1;
    // The write order must not matter: slot 4 got the text first, yet slot 2 is the answer, since
    // count 3 takes in slots 0 to 2 only.
    QTest::newRow("the lowest holder, written last")
        << QStringList{"4=x", "2=x"} << QByteArray("x") << 3 << 2;
    QTest::newRow("holders at and above count only")
        << QStringList{"4=x", "2=x"} << QByteArray("x") << 2 << -1;
    QTest::newRow("a slot emptied") << QStringList{"0=x", "0="} << QByteArray("x") << 5 << -1;
    QTest::newRow("a slot given its own text again")
        << QStringList{"0=x", "0=x"} << QByteArray("x") << 5 << 0;
    // The copy owns its text. Slot 2 takes "x" from slot 0, and rewriting slot 0 to "y" afterwards
    // leaves slot 2 as the one holder.
    QTest::newRow("a copy of another slot")
        << QStringList{"0=x", "2=@0", "0=y"} << QByteArray("x") << 5 << 2;
    // Slots never written hold the empty text and can be found by it. With 0 and 1 filled, slot 2
    // is the first; with count 2 in the next row there is none.
    QTest::newRow("the empty text: the first empty slot")
        << QStringList{"0=a", "1=b"} << QByteArray() << 5 << 2;
    QTest::newRow("the empty text: none below count")
        << QStringList{"0=a", "1=b"} << QByteArray() << 2 << -1;
    // Slot 5000 is the last one, one more than a run can fill. A count far past the end must be
    // cut to the list's size, and one below 0 finds nothing.
    QTest::newRow("the last slot, count beyond the list")
        << QStringList{"5000=x"} << QByteArray("x") << 99999 << 5000;
    QTest::newRow("a count below 0") << QStringList{"0=x"} << QByteArray("x") << -1 << -1;
}

void TestAcceptance::findAfterSlotsAreRewritten() {
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(int, found);
    HarvestState state;
    for (const QString& step : steps) {
        // The part before the first '=' is the slot, all behind it the value, so "0=" writes an
        // empty text. For "2=@0" the value is "@0", and mid(1) leaves "0" as the slot to copy
        // from.
        const auto slot = static_cast<std::size_t>(step.section('=', 0, 0).toInt());
        const QString value = step.section('=', 1);
        if (value.startsWith('@')) {
            // Assigns slot to slot, not a string to a slot, so that both ways of writing are
            // covered; find must follow either one.
            state.urlList[slot] = state.urlList[static_cast<std::size_t>(value.mid(1).toInt())];
        } else {
            state.urlList[slot] = value.toStdString();
        }
    }
    QCOMPARE(state.urlList.find(text.toStdString(), count), found);
}

// The expected texts fix the order of the passes: bold before closing bold before paragraph, and
// list item before list before list end. A tag that a later pass joins together stays if its own
// pass is already over. Changing the order changes the results of the nested rows.
void TestAcceptance::filterTitle_data() {
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("filtered");

    QTest::newRow("bold and paragraph, spacing kept")
        << QByteArray("<b>Fresh</B> fruit <P> here") << QByteArray("Fresh fruit  here");
    QTest::newRow("list tags in any case")
        << QByteArray("<ul><Li>one</uL> <LI>two") << QByteArray("one two");
    QTest::newRow("removal joins a bold tag") << QByteArray("<<B>B>") << QByteArray();
    // One pass repeats until its tag is gone: "<<<b>B>B>x" becomes "<<B>B>x", then "<B>x", then
    // "x".
    QTest::newRow("repeated joins") << QByteArray("<<<b>B>B>x") << QByteArray("x");
    QTest::newRow("paragraph pass leaves a bold tag") << QByteArray("<<P>B>") << QByteArray("<B>");
    // Removing the inner <B> leaves "</B>", which the following pass takes away. In the next row
    // the closing tag goes second, so the "<B>" it leaves behind stays.
    QTest::newRow("bold pass feeds the closing-bold pass") << QByteArray("</<B>B>") << QByteArray();
    QTest::newRow("closing-bold pass does not feed the bold pass")
        << QByteArray("<</B>B>") << QByteArray("<B>");
    QTest::newRow("paragraph pass comes after the closing-bold pass")
        << QByteArray("</<P>B>") << QByteArray("</B>");
    QTest::newRow("list-item pass feeds the list pass") << QByteArray("<U<LI>L>") << QByteArray();
    QTest::newRow("list pass feeds the list-end pass") << QByteArray("</U<UL>L>") << QByteArray();
    QTest::newRow("list pass comes after the list-item pass")
        << QByteArray("<<UL>LI>") << QByteArray("<LI>");
    QTest::newRow("paragraph with attributes stays")
        << QByteArray("<P align=left>Text") << QByteArray("<P align=left>Text");
    QTest::newRow("bold with a blank stays")
        << QByteArray("<B >x</B >") << QByteArray("<B >x</B >");
    QTest::newRow("other tags and entities stay")
        << QByteArray("<I>a &amp; b</I><br>") << QByteArray("<I>a &amp; b</I><br>");
    QTest::newRow("letter case of the rest kept")
        << QByteArray("AbC<b>dEf</b>\xe9") << QByteArray("AbCdEf\xe9");
    QTest::newRow("nothing but tags") << QByteArray("<B></B><P><LI><UL></UL>") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestAcceptance::filterTitle() {
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, filtered);
    std::string fresh;
    // The namespace is needed: inside the class the plain name means the test slot, which hides
    // the function.
    skimora::filterTitle(title.toStdString(), fresh);
    QCOMPARE(QByteArray::fromStdString(fresh), filtered);
    // Into a buffer that still holds the title of the hit before.
    std::string buffer = "<B>the longer title of the hit before</B>";
    // The result must replace what the buffer held, not be added to it, and a shorter title must
    // leave no rest of the longer one.
    skimora::filterTitle(title.toStdString(), buffer);
    QCOMPARE(QByteArray::fromStdString(buffer), filtered);
}

void TestAcceptance::acceptHitRowDiscipline() {
    ReaderDesk d;
    acceptHit(d.harvest, EngineId::Lycos, "First", "http://one.example/");
    acceptHit(d.harvest, EngineId::Yahoo, "", "http://two.example/");
    acceptHit(d.harvest, EngineId::Lycos, "Third", "http://three.example/");

    // Header, three hits and the blank last row make 5. The second hit has an empty title, which
    // does not keep it out.
    QCOMPARE(d.grid.rowCount(), 5);
    QCOMPARE(d.rows(),
             (QStringList{"First | http://one.example/ | Lycos", " | http://two.example/ | Yahoo",
                          "Third | http://three.example/ | Lycos"}));
    QCOMPARE(d.state.engineHits[EngineId::Lycos], 2);
    QCOMPARE(d.state.engineRunHits[EngineId::Lycos], 2);
    QCOMPARE(d.state.engineHits[EngineId::Yahoo], 1);
    QCOMPARE(d.state.engineRunHits[EngineId::Yahoo], 1);
    QCOMPARE(d.state.engineHits[EngineId::Infoseek], 0);
    QCOMPARE(latin1(d.state.urlList[1]), QString("http://two.example/"));
    skimora::test::verifyDiscipline(d);
}

void TestAcceptance::acceptHitDropsRejected() {
    ReaderDesk d;
    acceptHit(d.harvest, EngineId::Excite, "Once", "http://once.example/");
    // One address is in the list now. The four hits that follow fail for different reasons:
    // repeated, repeated by another engine, too short, and without the letters "http".
    const QString before = counters(d);
    const QStringList rows = d.rows();

    acceptHit(d.harvest, EngineId::Excite, "Again", "http://once.example/");
    acceptHit(d.harvest, EngineId::HotBot, "Other engine", "http://once.example/");
    acceptHit(d.harvest, EngineId::Excite, "Short", "http://");
    acceptHit(d.harvest, EngineId::Excite, "No scheme", "ftp://files.example/");

    QCOMPARE(counters(d), before);
    QCOMPARE(d.rows(), rows);
    // The blank last row must stay blank, so a refused hit may not leave its address there.
    QCOMPARE(latin1(d.grid.cell(1, d.grid.rowCount() - 1)), QString());
}

void TestAcceptance::laterRunAddsBelowAndAgain() {
    ReaderDesk d;
    acceptHit(d.harvest, EngineId::Infoseek, "Old", "http://kept.example/");
    // The next run starts with a fresh acceptance list and leaves the grid alone.
    d.state.urlCount = 0;
    // Only the run's counters start again; engineHits goes on counting across runs. Slot 0 still
    // holds the old address, but with urlCount at 0 it no longer refuses it.
    d.state.engineRunHits.fill(0);
    acceptHit(d.harvest, EngineId::AltaVista, "New", "http://kept.example/");

    QCOMPARE(d.rows(), (QStringList{"Old | http://kept.example/ | Infoseek",
                                    "New | http://kept.example/ | AltaVista"}));
    // Two data rows stand against a count of 1, so verifyDiscipline, which wants these equal,
    // would fail after a second run.
    QCOMPARE(d.state.urlCount, 1);
    QCOMPARE(d.state.engineHits[EngineId::AltaVista], 1);
}

void TestAcceptance::admissionBound() {
    ReaderDesk d;
    // Two rows from an earlier run stay above this run's rows.
    acceptHit(d.harvest, EngineId::Lycos, "", numbered(-1));
    acceptHit(d.harvest, EngineId::Lycos, "", numbered(-2));
    d.state.urlCount = 0;

    for (int i = 0; i < 5000; ++i) {
        acceptHit(d.harvest, EngineId::WebCrawler, "t", numbered(i));
    }
    QCOMPARE(d.state.urlCount, 5000);
    QCOMPARE(d.state.engineRunHits[EngineId::WebCrawler], 5000);
    // 5000 rows of this run, 2 from the earlier one, the header and the blank last row.
    QCOMPARE(d.grid.rowCount(), 5000 + 2 + 2);
    QCOMPARE(latin1(d.state.urlList[4999]), latin1(numbered(4999)));

    const QString full = counters(d);
    acceptHit(d.harvest, EngineId::WebCrawler, "t", numbered(5000));
    acceptHit(d.harvest, EngineId::Yahoo, "t", "http://yet-another.example/");
    QCOMPARE(counters(d), full);
    // The list has a slot 5000, but a refused hit must not write it.
    QCOMPARE(latin1(d.state.urlList[5000]), QString());
    QCOMPARE(latin1(d.grid.cell(1, d.grid.rowCount() - 2)), latin1(numbered(4999)));
    QCOMPARE(latin1(d.grid.cell(1, d.grid.rowCount() - 1)), QString());
}

void TestAcceptance::refreshCountShowsDataRows() {
    ReaderDesk d;
    // Taken before any hit, the count leaves out header and blank row and shows 0. The two
    // acceptHit calls refresh nothing by themselves, which is why just two captions are expected.
    refreshCount(d.harvest);
    acceptHit(d.harvest, EngineId::HotBot, "a", "http://a.example/");
    acceptHit(d.harvest, EngineId::HotBot, "b", "http://b.example/");
    refreshCount(d.harvest);
    // A bare number: the brackets of the window's first caption are gone.
    QCOMPARE(d.view.counts, (QStringList{"0", "2"}));
}

QTEST_APPLESS_MAIN(TestAcceptance)
#include "tst_acceptance.moc"
