/*
 * Turns a search text into keywords, and keywords into the query text and mode number for one
 * engine's page. splitKeywords relies on normalizeQuery to leave single blanks only; composeQuery
 * looks up the form in the engine's table row and joins the keywords, or normalises the advanced
 * text, as that form says. No state is kept between calls.
 */
#include "Keywords.h"

#include "TextCuts.h"

namespace skimora {

std::string normalizeQuery(std::string_view text) {
    const std::string_view t = trimmed(text);
    std::string out;
    out.reserve(t.size());
    // Deleting one blank of the first pair until no pair is left keeps exactly one blank of
    // every run; doing it in one pass keeps long texts linear.
    for (char c : t) {
        if (c == ' ' && !out.empty() && out.back() == ' ') {
            continue;
        }
        out.push_back(c);
    }
    return out;
}

std::vector<std::string> splitKeywords(std::string_view text) {
    const std::string normal = normalizeQuery(text);
    std::vector<std::string> keywords;
    // Views into normal, which must stay unchanged until the loop ends; the keywords themselves
    // are copies.
    std::string_view rest = normal;
    for (std::size_t blank = rest.find(' '); blank != std::string_view::npos;
         blank = rest.find(' ')) {
        keywords.emplace_back(rest.substr(0, blank));
        rest.remove_prefix(blank + 1);
    }
    // What follows the last blank: for "a b" this is b, and for an empty text it is the single
    // empty keyword.
    keywords.emplace_back(rest);
    return keywords;
}

std::string spacedForm(const std::vector<std::string>& keywords) {
    std::string out;
    for (const std::string& k : keywords) {
        out += ' ';
        out += k;
    }
    return out;
}

std::string plusForm(const std::vector<std::string>& keywords) {
    std::string out;
    for (const std::string& k : keywords) {
        // Only the first keyword finds out empty, since each one adds at least its plus; a lone
        // empty keyword gives "+".
        out += out.empty() ? "+" : " +";
        out += k;
    }
    return out;
}

namespace {

const QueryForm& formFor(EngineId engine, SearchMode mode) {
    const EngineRow& row = engineRow(engine);
    switch (mode) {
        case SearchMode::All:
            return row.all;
        case SearchMode::Advanced:
            return row.advanced;
        case SearchMode::Any:
            break;
    }
    return row.any;
}

}  // namespace

EngineQuery composeQuery(EngineId engine, SearchMode mode, const std::vector<std::string>& keywords,
                         std::string_view advancedText) {
    const QueryForm& form = formFor(engine, mode);
    EngineQuery q;
    q.mode = form.modeNumber;
    // The row's text form, not the mode, decides whether the keywords or advancedText are used;
    // the other is ignored.
    switch (form.text) {
        case QueryText::Spaced:
            q.query = spacedForm(keywords);
            break;
        case QueryText::Plus:
            q.query = plusForm(keywords);
            break;
        case QueryText::Advanced:
            q.query = normalizeQuery(advancedText);
            break;
    }
    return q;
}

}  // namespace skimora
