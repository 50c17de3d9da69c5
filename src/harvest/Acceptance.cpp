#include "Acceptance.h"

#include <algorithm>
#include <array>

#include "TextCuts.h"

namespace skimora {

namespace {

// Every tag of filterTitle ends with this character: only it can complete one.
constexpr char kTagEnd = '>';

bool endsWithTag(std::string_view text, std::string_view tag) {
    return text.size() >= tag.size() &&
           std::equal(tag.begin(), tag.end(), text.end() - static_cast<std::ptrdiff_t>(tag.size()),
                      [](char inTag, char inText) { return upperAscii(inText) == inTag; });
}

// Removes every occurrence of the upper-case tag in any letter case, also those that a removal
// joins together, exactly as deleting the first occurrence again and again would: the text is
// copied up to each tag end in turn, and a tag the copy then ends with is dropped. The copy
// never holds the tag, so an occurrence completed by the next character is always the first
// one of the whole text; and a title of nested tags costs one pass, not one per removal.
void removeEvery(std::string& text, std::string_view tag) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find(kTagEnd, from), text.size() - 1) + 1;
        kept.append(text, from, end - from);
        if (endsWithTag(kept, tag)) {
            kept.resize(kept.size() - tag.size());
        }
        from = end;
    }
    text = std::move(kept);
}

}  // namespace

bool addUrl(const HarvestState& state, std::string_view address) {
    // The tests are independent of one another; the cheap ones go first so that the
    // duplicate test runs only for an address that could be admitted.
    if (state.urlCount >= state.maxUrls) {
        return false;
    }
    if (address.size() < 8) {
        return false;
    }
    if (posOfAny("HTTP", address) == 0) {
        return false;
    }
    return state.urlList.find(address, state.urlCount) < 0;
}

void filterTitle(std::string_view title, std::string& filtered) {
    static constexpr std::array<std::string_view, 6> kTags = {"<B>",  "</B>", "<P>",
                                                              "<LI>", "<UL>", "</UL>"};
    filtered.assign(title);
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
