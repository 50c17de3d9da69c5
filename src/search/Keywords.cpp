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
    std::string_view rest = normal;
    for (std::size_t blank = rest.find(' '); blank != std::string_view::npos;
         blank = rest.find(' ')) {
        keywords.emplace_back(rest.substr(0, blank));
        rest.remove_prefix(blank + 1);
    }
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
        out += out.empty() ? "+" : " +";
        out += k;
    }
    return out;
}

namespace {

// The engines that are told the search type by the mode number as well as by the text.
bool takesModeNumber(EngineId engine) {
    return engine == EngineId::HotBot || engine == EngineId::Lycos || engine == EngineId::Yahoo;
}

// HotBot always reads keywords spaced (mode 1 asks for all of them); WebCrawler and Yahoo
// always read them with plus signs.
std::string keywordForm(EngineId engine, SearchMode mode,
                        const std::vector<std::string>& keywords) {
    if (engine == EngineId::HotBot) {
        return spacedForm(keywords);
    }
    if (engine == EngineId::WebCrawler || engine == EngineId::Yahoo) {
        return plusForm(keywords);
    }
    return mode == SearchMode::All ? plusForm(keywords) : spacedForm(keywords);
}

}  // namespace

EngineQuery composeQuery(EngineId engine, SearchMode mode, const std::vector<std::string>& keywords,
                         std::string_view advancedText) {
    EngineQuery q;
    q.mode = takesModeNumber(engine) ? static_cast<int>(mode) : 0;
    q.query = mode == SearchMode::Advanced ? normalizeQuery(advancedText)
                                           : keywordForm(engine, mode, keywords);
    return q;
}

}  // namespace skimora
