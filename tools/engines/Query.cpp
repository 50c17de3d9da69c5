/*
 * Turns query text into terms and tests corpus pages against them. Parsing settles each term's
 * required and excluded marks according to the matching mode, so the later steps look at the terms
 * alone. Matching and hit counting both compare runs of index words, which makes a single word and
 * a phrase the same case.
 */
#include "Query.h"

#include <algorithm>

#include "Words.h"

namespace skimora::engines {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Counts overlapping runs too: {a, a} stands twice in {a, a, a}. An empty word list would equal
// the run at every position, so it is answered with 0 beforehand.
int occurrences(const std::vector<std::string>& words, const std::vector<std::string>& in) {
    if (words.empty() || words.size() > in.size()) {
        return 0;
    }
    int n = 0;
    for (std::size_t i = 0; i + words.size() <= in.size(); ++i) {
        if (std::equal(words.begin(), words.end(), in.begin() + static_cast<std::ptrdiff_t>(i))) {
            ++n;
        }
    }
    return n;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lowerAscii(text.substr(0, prefix.size())) == prefix;
}

}  // namespace

Query Query::parse(std::string_view text, Matching matching) {
    Query query;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        if (i >= text.size()) {
            break;
        }
        QueryTerm term;
        // Marks may be repeated or mixed; when both kinds are present, exclusion wins below.
        for (; i < text.size() && (text[i] == '+' || text[i] == '-'); ++i) {
            if (text[i] == '-') {
                term.excluded = true;
            } else {
                term.required = true;
            }
        }
        // The prefix is seen only after the marks and outside quotes. In "title: word" the blank
        // leaves this term empty, so it is dropped and "word" becomes an ordinary term.
        if (startsWithNoCase(text.substr(i), "title:")) {
            term.titleOnly = true;
            i += 6;
        }
        std::string_view body;
        if (i < text.size() && text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            // An unclosed quote takes the rest of the text as its phrase.
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            body = text.substr(i + 1, end - i - 1);
            // Parsing goes on right behind the closing quote, so text that touches it starts a
            // term of its own.
            i = close == std::string_view::npos ? end : close + 1;
        } else {
            const std::size_t start = i;
            while (i < text.size() && !isBlank(text[i])) {
                ++i;
            }
            body = text.substr(start, i - start);
        }
        // The body may hold no index word at all; i has already moved past it, so skipping the
        // term cannot stall the loop.
        term.words = indexWords(body);
        if (term.words.empty()) {
            continue;
        }
        if (term.excluded) {
            term.required = false;
        } else if (matching == Matching::AllWords) {
            term.required = true;
        } else if (matching == Matching::AnyWord) {
            term.required = false;
        }
        query.terms.push_back(std::move(term));
    }
    return query;
}

TermHits countHits(const QueryTerm& term, const CorpusPage& page) {
    TermHits hits;
    hits.inTitle = occurrences(term.words, page.titleWords);
    if (!term.titleOnly) {
        hits.inText = occurrences(term.words, page.textWords);
    }
    return hits;
}

// Optional terms decide only when no term is required; beside a required one they merely affect
// the score. A query that is empty or holds excluded terms alone matches nothing.
bool Query::matches(const CorpusPage& page) const {
    bool anyRequired = false;
    bool anyOptionalFound = false;
    bool anyOptional = false;
    for (const QueryTerm& term : terms) {
        const TermHits hits = countHits(term, page);
        const bool found = hits.inTitle > 0 || hits.inText > 0;
        if (term.excluded) {
            if (found) {
                return false;
            }
        } else if (term.required) {
            if (!found) {
                return false;
            }
            anyRequired = true;
        } else {
            anyOptional = true;
            anyOptionalFound = anyOptionalFound || found;
        }
    }
    return anyRequired || (anyOptional && anyOptionalFound);
}

}  // namespace skimora::engines
