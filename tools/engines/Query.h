#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Corpus.h"

namespace skimora::engines {

// How an engine treats the bare words of a query, as its request address tells it.
enum class Matching {
    Default,   // "+word" required, "-word" excluded, bare words: any of them
    AllWords,  // bare words are required too
    AnyWord,   // "+" marks are not taken as required: any of the words
};

// One searched unit: a word, or a quoted phrase whose words must stand together in order.
struct QueryTerm {
    std::vector<std::string> words;
    bool required = false;
    bool excluded = false;
    bool titleOnly = false;  // "title:word": the word must be in the page's title
};

struct Query {
    std::vector<QueryTerm> terms;

    // Parses the query text as the engines' help teaches it: blanks separate terms; a term may
    // start with "+" (required) or "-" (excluded), then "title:", then a word or a quoted
    // phrase. Terms without any word are dropped.
    static Query parse(std::string_view text, Matching matching);

    bool matches(const CorpusPage& page) const;
};

// How often the term stands in the page's title and in its description.
struct TermHits {
    int inTitle = 0;
    int inText = 0;
};
TermHits countHits(const QueryTerm& term, const CorpusPage& page);

}  // namespace skimora::engines
