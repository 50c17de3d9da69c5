/*
 * Picks directory categories for a query by checking its terms against a fixed table of topic
 * words. The table is walked once from the top, so its order decides both the order of the result
 * and which categories make the cut. Topics pass through indexWords at each comparison, so a term
 * matches only if its words already have that same lowered, singular form. The returned views
 * point at string literals and stay valid after the query is gone.
 */
#include "YahooCategories.h"

#include <algorithm>
#include <array>

#include "Words.h"

namespace skimora::engines {

namespace {

struct Category {
    std::string_view name;
    std::array<std::string_view, 4> topics;  // words that lead to it; "" pads
};

// The size is spelled out: a row too many won't compile, while a row too few leaves an entry with
// an empty name and no topics, which matches nothing.
constexpr std::array<Category, 24> kDirectory = {{
    {"Recreation: Games: Computer Games", {"game", "games", "puzzle", "arcade"}},
    {"Recreation: Games: Board Games: Chess", {"chess", "", "", ""}},
    {"Computers and Internet: Graphics", {"graphics", "image", "images", "drawing"}},
    {"Computers and Internet: Multimedia: Audio", {"audio", "sound", "music", "mp3"}},
    {"Computers and Internet: Multimedia: Video", {"video", "movie", "player", ""}},
    {"Computers and Internet: Internet: World Wide Web: Browsers", {"browser", "web", "", ""}},
    {"Computers and Internet: Communications and Networking",
     {"network", "networking", "tcp", "ip"}},
    {"Computers and Internet: Internet: Email", {"email", "mail", "smtp", "imap"}},
    {"Computers and Internet: Internet: Chat", {"chat", "irc", "xmpp", "messaging"}},
    {"Computers and Internet: Software: Text Editors", {"editor", "text", "vim", "emacs"}},
    {"Computers and Internet: Programming Languages: Python", {"python", "", "", ""}},
    {"Computers and Internet: Programming Languages: Perl", {"perl", "", "", ""}},
    {"Computers and Internet: Programming Languages: Java", {"java", "", "", ""}},
    {"Computers and Internet: Programming Languages: C and C++", {"c", "compiler", "", ""}},
    {"Computers and Internet: Software: Databases", {"database", "sql", "sqlite", "postgresql"}},
    {"Computers and Internet: Security and Encryption",
     {"security", "encryption", "crypto", "password"}},
    {"Computers and Internet: Software: Operating Systems: Unix: Linux",
     {"linux", "kernel", "unix", "debian"}},
    {"Computers and Internet: Software: Fonts", {"font", "fonts", "typeface", ""}},
    {"Science: Mathematics", {"math", "mathematics", "algebra", "statistics"}},
    {"Science: Astronomy", {"astronomy", "telescope", "star", "planetarium"}},
    {"Science: Chemistry", {"chemistry", "molecule", "molecular", ""}},
    {"Science: Biology: Genetics", {"biology", "genome", "dna", "sequence"}},
    {"Science: Physics", {"physics", "simulation", "", ""}},
    {"Education: Software", {"education", "learning", "teaching", "school"}},
}};

constexpr std::size_t kMaxCategories = 4;

}  // namespace

std::vector<std::string_view> matchingCategories(const Query& query) {
    const auto namesTopic = [](const Category& category, const QueryTerm& term) {
        return std::any_of(category.topics.begin(), category.topics.end(), [&](auto topic) {
            // The topic "graphics" is compared as the one-word list {"graphic"}, and "game" and
            // "games" both as {"game"}. Padding is skipped because it would index to an empty
            // list, equal to that of a term without words.
            return !topic.empty() && indexWords(topic) == term.words;
        });
    };
    std::vector<std::string_view> found;
    for (const Category& category : kDirectory) {
        const bool named = std::any_of(query.terms.begin(), query.terms.end(), [&](const auto& t) {
            // Phrases of several words name no topic, even when one of their words would.
            return !t.excluded && t.words.size() == 1 && namesTopic(category, t);
        });
        if (named) {
            found.push_back(category.name);
            // With the wanted words game, music, video, web and linux, the first four fill the
            // result and the Linux row is never reached.
            if (found.size() == kMaxCategories) {
                break;
            }
        }
    }
    return found;
}

}  // namespace skimora::engines
