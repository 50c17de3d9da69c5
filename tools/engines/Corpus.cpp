/*
 * Turns tab-separated text into the list of distinct pages that the engines search. Corpus::parse
 * cuts a line into trimmed fields and passes them to add, which checks address and texts, refuses
 * repeats through a set of address keys, and indexes the words before storing the page. A refused
 * line only raises the skipped count, and loading goes on.
 */
#include "Corpus.h"

#include <algorithm>

#include "StandInTable.h"
#include "Words.h"

namespace skimora::engines {

namespace {

constexpr std::size_t kMaxAddress = 400;
constexpr std::size_t kMaxText = 4000;

std::string_view cleanField(std::string_view field) {
    while (!field.empty() && static_cast<unsigned char>(field.front()) <= ' ') {
        field.remove_prefix(1);
    }
    while (!field.empty() && static_cast<unsigned char>(field.back()) <= ' ') {
        field.remove_suffix(1);
    }
    return field;
}

std::string addressKey(std::string_view listed) {
    std::string key = lowerAscii(listed);
    while (key.size() > 7 && key.back() == '/') {
        key.pop_back();
    }
    return key;
}

// Control characters would end a page line early: they become blanks.
std::string flattened(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') {
            c = ' ';
        }
    }
    return out;
}

bool badAddressByte(unsigned char c) {
    return c <= ' ' || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '%' || c == '\\' ||
           c == '\'' || c == '`';
}

}  // namespace

std::string listedAddress(std::string_view address) {
    std::string_view rest;
    const std::string lower = lowerAscii(address.substr(0, 8));
    if (lower.starts_with("http://")) {
        rest = address.substr(7);
    } else if (lower.starts_with("https://")) {
        rest = address.substr(8);
    } else {
        return {};
    }
    if (rest.empty() || rest.front() == '/' || address.size() > kMaxAddress ||
        std::any_of(rest.begin(), rest.end(),
                    [](char c) { return badAddressByte(static_cast<unsigned char>(c)); })) {
        return {};
    }
    return "http://" + std::string(rest);
}

// A text that holds one of the readers' marker texts without an angle bracket, which no
// escaping defuses.
bool carriesPageMarker(std::string_view text) {
    for (const StandInRow& row : kStandInTable) {
        for (const std::string_view marker : row.markers) {
            if (!marker.empty() && containsNoCase(text, marker)) {
                return true;
            }
        }
    }
    return false;
}

void Corpus::add(std::string_view title, std::string_view address, std::string_view description) {
    std::string listed = listedAddress(address);
    if (listed.empty() || title.empty() || title.size() > kMaxText ||
        description.size() > kMaxText || carriesPageMarker(title) ||
        carriesPageMarker(description)) {
        ++skipped_;
        return;
    }
    // The key is stored only after the other checks, so a line refused for its title does not
    // block a later good line with the same address. Among good ones the first wins.
    if (!seen_.insert(addressKey(listed)).second) {
        ++skipped_;
        return;
    }
    CorpusPage page;
    page.title = flattened(title);
    page.address = std::move(listed);
    page.description = flattened(description);
    page.titleWords = indexWords(page.title);
    page.textWords = indexWords(page.description);
    pages_.push_back(std::move(page));
}

Corpus Corpus::parse(std::string_view tsv) {
    Corpus corpus;
    while (!tsv.empty()) {
        const std::size_t eol = tsv.find('\n');
        std::string_view line = tsv.substr(0, eol);
        // Without a final newline eol is npos, and eol + 1 would wrap to 0 and read the last line
        // forever.
        tsv = eol == std::string_view::npos ? std::string_view{} : tsv.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The "#" must be the line's very first byte; after a blank it is data.
        if (cleanField(line).empty() || line.front() == '#') {
            continue;
        }
        const std::size_t t1 = line.find('\t');
        const std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string_view::npos) {
            ++corpus.skipped_;
            continue;
        }
        std::string_view description = line.substr(t2 + 1);
        // Fields after a third tab are ignored, not counted as an error.
        description = description.substr(0, description.find('\t'));
        corpus.add(cleanField(line.substr(0, t1)), cleanField(line.substr(t1 + 1, t2 - t1 - 1)),
                   cleanField(description));
    }
    return corpus;
}

}  // namespace skimora::engines
