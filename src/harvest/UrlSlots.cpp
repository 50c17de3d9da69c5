#include "UrlSlots.h"

#include <algorithm>

namespace skimora {

UrlSlots::UrlSlots(std::size_t count) : texts_(count) {}

void UrlSlots::assign(std::size_t i, std::string_view text) {
    if (texts_[i] == text) {
        return;
    }
    const auto slot = static_cast<std::int32_t>(i);
    // The new text's entry first: `text` may be a view of another slot's text, which stays.
    if (!text.empty()) {
        slotsOf_.try_emplace(std::string(text)).first->second.insert(slot);
    }
    if (!texts_[i].empty()) {
        const auto old = slotsOf_.find(texts_[i]);
        old->second.erase(slot);
        if (old->second.empty()) {
            slotsOf_.erase(old);
        }
    }
    texts_[i].assign(text);
}

std::int32_t UrlSlots::find(std::string_view text, std::int32_t count) const {
    const std::size_t n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(texts_.size())));
    if (text.empty()) {
        // Empty slots are not indexed: no address is empty, so this is never the hot path.
        const auto at = std::find(texts_.begin(), texts_.begin() + static_cast<std::ptrdiff_t>(n),
                                  std::string_view());
        return at == texts_.begin() + static_cast<std::ptrdiff_t>(n)
                   ? -1
                   : static_cast<std::int32_t>(at - texts_.begin());
    }
    const auto held = slotsOf_.find(text);
    if (held == slotsOf_.end()) {
        return -1;
    }
    // The lowest slot holding it: below count exactly when any slot below count does.
    const std::int32_t first = *held->second.begin();
    return static_cast<std::size_t>(first) < n ? first : -1;
}

}  // namespace skimora
