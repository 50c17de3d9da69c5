#include "EngineProbe.h"

#include <QTest>

#include "EngineId.h"
#include "PageLines.h"
#include "Responder.h"

namespace skimora::engines::probe {

std::vector<std::pair<std::string, std::string>> ReaderRun::rows() const {
    std::vector<std::pair<std::string, std::string>> out;
    // Leaves out the first and last grid rows, which are not results; a grid of two rows or fewer
    // gives an empty list.
    for (int r = 1; r < grid.rowCount() - 1; ++r) {
        out.emplace_back(grid.cell(0, r), grid.cell(1, r));
    }
    return out;
}

std::string fetchPage(const Corpus& corpus, const std::string& url) {
    const std::size_t hostStart = url.find("://") + 3;
    const std::string host = url.substr(hostStart, url.find('/', hostStart) - hostStart);
    const std::string answer =
        answerRequest(corpus, "GET " + url + " HTTP/1.0\r\nHost: " + host + "\r\n\r\n");
    const std::size_t bodyAt = answer.find("\r\n\r\n");
    const std::string head = answer.substr(0, bodyAt);
    // The head was cut before its closing blank line, and the leading line break in the second
    // search makes the header name match at the start of a line.
    if (!head.starts_with("HTTP/1.0 200 OK\r\n") ||
        head.find("\r\nContent-Type: text/html") == std::string::npos) {
        // qFail records the failure but does not leave the function, hence the return.
        QTest::qFail(("not a page: " + url + "\n" + head).c_str(), __FILE__, __LINE__);
        return {};
    }
    return answer.substr(bodyAt + 4);
}

void readPage(EngineId engine, const std::string& page, ReaderRun& run) {
    engineRow(engine).reader(run.harvest, PageLines(page));
}

Corpus fruitCorpus() {
    Corpus corpus;
    // Words are added in a fixed order, which the phrase tests rely on: page 42 reads "apple pear
    // games", page 0 has all four words and page 1 none.
    for (int i = 0; i < 150; ++i) {
        std::string words;
        if (i % 2 == 0) {
            words += " apple";
        }
        if (i % 3 == 0) {
            words += " pear";
        }
        if (i % 5 == 0) {
            words += " plum";
        }
        if (i % 7 == 0) {
            words += " games";
        }
        const std::string n = std::to_string(i);
        corpus.add("Orchard " + n + ":" + words, "http://www.orchard" + n + ".example/page.html",
                   "Notes from orchard " + n + ":" + words + ".");
    }
    return corpus;
}

int fruitPageOf(const std::string& address) {
    const std::string prefix = "http://www.orchard";
    if (!address.starts_with(prefix)) {
        return -1;
    }
    // stoi stops at the first character that is no digit, so "42.example/page.html" gives 42. It
    // throws if no number follows the prefix.
    return std::stoi(address.substr(prefix.size()));
}

}  // namespace skimora::engines::probe
