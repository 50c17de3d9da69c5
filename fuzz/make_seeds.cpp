// Writes the generated seeds of the fuzz targets: small pages of each engine written by the
// engine stand-in's page writers, small result lists, HTTP answers and queries. The test
// fixture pages are added by scripts/fuzz.sh beside them.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Corpus.h"
#include "EngineId.h"
#include "ResultGrid.h"
#include "ResultListFormat.h"
#include "ResultsPage.h"
#include "StandInTable.h"

using namespace skimora;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF, lone LF and byte 26 exactly as given on every platform, and the
// string's own length carries embedded NULs through. Several seeds differ in nothing but those
// bytes.
void write(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << bytes;
}

// The key in lower case, letters and digits kept and anything else an underscore, as
// fuzz/CMakeLists.txt names the engine's fuzz target.
std::string lowerName(EngineId e) {
    std::string name(engineKey(e));
    for (char& c : name) {
        c = c >= 'A' && c <= 'Z'                               ? static_cast<char>(c - 'A' + 'a')
            : (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c
                                                               : '_';
    }
    return name;
}

void pages(const fs::path& out) {
    engines::Corpus corpus;
    corpus.add("Fish & Chips", "http://chips.example/menu.html", "The best fish in town.");
    corpus.add("Trout fishing", "https://trout.example/", "Where the trout are, and when.");
    corpus.add("Salmon, smoked", "http://salmon.example/a?b=c", "Smoked (cold) salmon.");
    std::vector<const engines::CorpusPage*> hits;
    for (const engines::CorpusPage& p : corpus.pages()) {
        hits.push_back(&p);
    }
    for (const EngineId e : kAllEngines) {
        engines::ResultsPage page;
        page.engine = e;
        page.query = "fish";
        page.total = 1234;
        page.hits = hits;
        page.categoryCount = engines::standInRow(e).listsCategories ? 2 : 0;
        const fs::path folder = out / ("reader_" + lowerName(e));
        write(folder, "page.html", engines::renderResultsPage(page));
        page.offset = 10;
        write(folder, "later.html", engines::renderResultsPage(page));
        page.total = 0;
        page.categoryCount = 0;
        page.hits.clear();
        write(folder, "nothing.html", engines::renderResultsPage(page));
    }
}

void lists(const fs::path& out) {
    const fs::path folder = out / "resultlist";
    ResultGrid grid;
    write(folder, "empty.skz", encodeResultList(grid));
    grid.setCell(0, 1, "Fish & Chips");
    grid.setCell(1, 1, "http://chips.example/");
    grid.setCell(2, 1, "Lycos");
    // Row 0 is the header and the grid's last row is kept empty, so each filled row is followed by
    // a new one.
    grid.appendRow();
    grid.setCell(0, 2, "  spaced  ");
    grid.setCell(1, 2, "http://b.example/");
    grid.setCell(2, 2, "hotbot");
    grid.appendRow();
    const std::string two = encodeResultList(grid);
    write(folder, "two.skz", two);
    std::string bare = two;
    for (std::size_t at = bare.find("\r\n"); at != std::string::npos; at = bare.find("\r\n", at)) {
        // Erasing the CR moves its LF to this index, and the step after it goes past that LF:
        // "a\r\nb" becomes "a\nb" and the search goes on at 'b'.
        bare.erase(at, 1);
        ++at;
    }
    write(folder, "bare-lf.skz", bare);
    // A reader that stops at byte 26 sees the first 40 bytes alone. substr throws if the list is
    // shorter than that, so the sample rows must stay long enough.
    write(folder, "ctrl-z.skz", two.substr(0, 40) + '\x1a' + two.substr(40));
    // The counts ask for 3 x 4 = 12 cells and one is there; referenceDecode gives the other eleven
    // as empty.
    write(folder, "short.skz", "3\r\n4\r\nPage Title\r\n");
    write(folder, "letters.skz", "abc\r\n2\r\n");
    // Every other kind of line end, and what a count may hold.
    std::string lone = two;
    for (std::size_t at = lone.find("\r\n"); at != std::string::npos; at = lone.find("\r\n", at)) {
        lone.erase(at + 1, 1);
        ++at;
    }
    write(folder, "lone-cr.skz", lone);
    // LF CR is two line ends, not one, so an empty line follows each text: the four cells read are
    // empty, "a", empty, "b".
    write(folder, "lf-cr.skz", "2\n\r2\n\ra\n\rb\n\rc\n\rd");
    // The cells read are "a", "b", empty and "c": in CR CR LF the first CR ends "c" and the CR LF
    // ends an empty line.
    write(folder, "mixed.skz", "2\r2\na\r\nb\n\rc\r\r\nd");
    // The length of 14 is spelled out because a string made from the bare literal would end at the
    // first NUL, after "a".
    write(folder, "nul.skz", std::string("1\r\n2\r\na\0b\r\n\0\r\n", 14));
    // The literal is in two parts because a 4 right behind \x1a would be taken as another digit of
    // the escape. Cut at byte 26, the text is "3": 3 columns, and 0 rows as no second count is
    // left.
    write(folder, "ctrl-z-counts.skz",
          "3\x1a"
          "4\r\nx\r\n");
    // Signs, leading zeros, blank lines and words behind a count are passed over: this reads as
    // 1000 columns and 3 rows.
    write(folder, "huge-counts.skz", "+0001000\t columns\r\n\r\n  3 rows\r\nlast");
    write(folder, "too-large.skz", "1000\r\n3001\r\n");
}

void answers(const fs::path& out) {
    const fs::path folder = out / "httpparser";
    // The fuzz target takes its header limit, its body limit and its split from the last four
    // bytes.
    const std::string tail = std::string("\x10\x00\x00\x00", 4);
    write(folder, "ok",
          "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html>fish</html>" + tail);
    write(folder, "moved", "HTTP/1.1 302 Found\r\nLocation: /next\r\n\r\nmoved" + tail);
    write(folder, "interim", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\nbody" + tail);
    write(folder, "folded", "HTTP/1.0 200 OK\r\nX-Long: one\r\n  two\r\n\r\n" + tail);
    write(folder, "bare-lf", "HTTP/1.0 404 Not Found\nServer: x\n\nnot here" + tail);
    write(folder, "two-locations", "HTTP/1.0 301 M\r\nLocation: /a\r\nlocation: /b\r\n\r\n" + tail);
    // The chunks of 5 and 6 bytes make "hello world"; the second size carries an extension, a
    // trailer follows the last chunk, and "after" lies beyond the end of the body.
    write(folder, "chunked",
          "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=1\r\n world\r\n"
          "0\r\nTrailer: t\r\n\r\nafter" +
              tail);
    // The length covers "hello" and leaves the rest of the bytes over.
    write(folder, "length", "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello, and more" + tail);
    write(
        folder, "skipped",
        "HTTP/1.0 302 Found\r\nBad line\r\nX Name: y\r\nLocation: /a b\r\nLocation: /a b\r\n\r\n" +
            tail);
}

void queries(const fs::path& out) {
    const fs::path folder = out / "encodeurl";
    // The fuzz target takes mode, offset, the Yahoo counts and the key's case from the last
    // fourteen bytes: here mode 1, offset 20, 5 categories, 45 sites.
    const std::string tail =
        std::string("\x00\x2d\x00\x00\x00\x05\x00\x00\x00\x14\x00\x00\x00\x02", 14);
    int n = 0;
    for (const char* q : {"+apple +pie (baked)", " red,green", "a+b c", "%2B&=?#", "  +  "}) {
        write(folder, "query" + std::to_string(++n), q + tail);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds FOLDER\n";
        return 2;
    }
    const fs::path out = argv[1];
    pages(out);
    lists(out);
    answers(out);
    queries(out);
    return 0;
}
