#include "ConsoleHost.h"

#include <QFile>

#include "CoreText.h"
#include "ShownPath.h"

namespace skimora::cli {

ConsoleHost::ConsoleHost(const SearchCommand& options, std::string proxyHost, std::string proxyPort,
                         StatusLine& status)
    : options_(options),
      searchText_(toCoreText(options.keywords.join(QLatin1Char(' ')))),
      proxyHost_(std::move(proxyHost)),
      proxyPort_(std::move(proxyPort)),
      statusLine_(status) {}

void ConsoleHost::showStatus(const std::string& text) {
    status_ = text;
    statusLine_.show(text);
}

void ConsoleHost::setBusy(bool busy) {
    // The busy cursor goes on as a fetch starts: the moment to take in a Ctrl-C that came
    // while the last page was being read, so that Stop holds before the next request.
    if (busy && fetchStarting_) {
        fetchStarting_();
    }
}

void ConsoleHost::pageRead(const PageOutcome& page) {
    record_.pageRead(page);
    // A terminal shows the pages that came on its status line; a failure always gets a line.
    const bool failed = page.result == PageOutcome::Result::Failed;
    const bool answered = page.result == PageOutcome::Result::Answered;
    if (failed || (answered && !statusLine_.terminal())) {
        statusLine_.line(pageLine(page));
    }
    if (pageDone_) {
        pageDone_();
    }
}

void ConsoleHost::scratchFileBusy(const std::string& path) {
    // Off a terminal too: the wait would otherwise look like a search that hangs.
    statusLine_.line(QStringLiteral("waiting for another search to finish with ") +
                     shownPath(QFile::decodeName(path.c_str())));
}

}  // namespace skimora::cli
