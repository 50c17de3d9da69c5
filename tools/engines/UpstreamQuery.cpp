#include "UpstreamQuery.h"

#include <QByteArray>

#include "EngineId.h"

namespace skimora::engines {

namespace {

// Every byte but the unreserved ones escaped: a "+" of a plus-joined query must reach the
// instance as a plus, not as the blank a bare "+" stands for in a query string.
QByteArray escaped(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size())).toPercentEncoding();
}

}  // namespace

int upstreamPageNumber(const EngineRequest& asked) {
    const std::int32_t step = engineRow(asked.engine).pageStep;
    return static_cast<int>(std::max(asked.offset, 0) / step) + 1;
}

std::string upstreamQueryText(const EngineRequest& asked) {
    const std::string_view blanks = " \t";
    const std::size_t first = asked.query.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = asked.query.find_last_not_of(blanks);
    return asked.query.substr(first, last - first + 1);
}

QUrl upstreamSearchUrl(const QUrl& base, std::string_view engine, const EngineRequest& asked) {
    QUrl url = base.resolved(QUrl(QStringLiteral("search")));
    const QByteArray query = "q=" + escaped(upstreamQueryText(asked)) +
                             "&format=json&engines=" + escaped(engine) +
                             "&pageno=" + QByteArray::number(upstreamPageNumber(asked));
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

}  // namespace skimora::engines
