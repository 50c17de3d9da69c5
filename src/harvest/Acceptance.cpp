#include "Acceptance.h"

#include <algorithm>
#include <array>

#include "TextCuts.h"

namespace skimora {

namespace {

constexpr unsigned char upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// Removes every occurrence of the upper-case tag in any letter case, also those that a removal
// joins together, exactly as deleting the first occurrence again and again would. One pass:
// the kept text never holds the tag, so an occurrence completed by the next character is
// always the first one of the whole text.
void removeEvery(std::string& text, std::string_view tag) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[kept++] = text[i];
        if (kept < tag.size()) {
            continue;
        }
        std::size_t k = 0;
        const std::size_t from = kept - tag.size();
        while (k < tag.size() && upper(static_cast<unsigned char>(text[from + k])) ==
                                     static_cast<unsigned char>(tag[k])) {
            ++k;
        }
        if (k == tag.size()) {
            kept = from;
        }
    }
    text.resize(kept);
}

// Where nearly every address has its "HTTP": in front, in any letter case.
bool startsWithHttp(std::string_view address) {
    constexpr std::string_view kHttp = "HTTP";
    if (address.size() < kHttp.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kHttp.size(); ++i) {
        if (upper(static_cast<unsigned char>(address[i])) != static_cast<unsigned char>(kHttp[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool addUrl(const HarvestState& state, std::string_view address) {
    // The tests are independent of one another; the cheap ones go first so that the
    // duplicate scan runs only for an address that could be admitted.
    if (state.urlCount >= state.maxUrls) {
        return false;
    }
    if (address.size() < 8) {
        return false;
    }
    if (!startsWithHttp(address) && posOfAny("HTTP", address) == 0) {
        return false;
    }
    return state.urlList.find(address, state.urlCount) < 0;
}

std::string filterTitle(std::string_view title) {
    std::string text;
    filterTitle(title, text);
    return text;
}

void filterTitle(std::string_view title, std::string& filtered) {
    static constexpr std::array<std::string_view, 6> kTags = {"<B>",  "</B>", "<P>",
                                                              "<LI>", "<UL>", "</UL>"};
    filtered.assign(title);
    // Every tag begins with "<", and a pass that finds its tag nowhere removes nothing, so
    // most titles need no pass at all.
    if (filtered.find('<') == std::string::npos) {
        return;
    }
    for (std::string_view tag : kTags) {
        if (posOfAny(tag, filtered) > 0) {
            removeEvery(filtered, tag);
        }
    }
}

void acceptHit(Harvest& h, EngineId engine, std::string_view title, std::string_view address) {
    HarvestState& s = h.state;
    if (!addUrl(s, address)) {
        return;
    }
    // addUrl admits only while urlCount < maxUrls; the slot check keeps a maxUrls larger than
    // the list from ever writing past it.
    if (s.urlCount < 0 || s.urlCount >= static_cast<std::int32_t>(s.urlList.size())) {
        return;
    }
    // The address takes its acceptance slot before the row is written (it counts only once
    // urlCount moves, last): the texts may be views of the grid's own cells, which writing the
    // row can move.
    s.urlList.assign(static_cast<std::size_t>(s.urlCount), address);
    s.engineHits[engine] += 1;
    const int r = std::max(h.grid.rowCount() - 1, 0);
    if (h.grid.rowCount() == 0) {
        h.grid.appendRow();
    }
    h.grid.setCells(r, {title, address, gridName(engine)});
    h.grid.appendRow();
    s.engineRunHits[engine] += 1;
    s.urlCount += 1;
}

void refreshCount(Harvest& h) {
    h.view.showCount(std::to_string(std::max(h.grid.rowCount() - 2, 0)));
}

}  // namespace skimora
