#include "UrlSlots.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace skimora {

UrlSlots::UrlSlots(std::size_t count)
    : texts_(count),
      hashes_(count, 0),
      // Twice as many buckets as slots, so that chains stay one or two slots long.
      heads_(std::bit_ceil(std::max<std::size_t>(count * 2, 16)), kEnd),
      next_(count, kOutside),
      prev_(count, kOutside) {}

std::uint32_t UrlSlots::hashOf(std::string_view text) {
    // Eight bytes a step, each step multiplied in and folded: an address is tens of bytes
    // long and is hashed once for every hit of a page.
    std::uint64_t h = text.size() * 0x9E3779B97F4A7C15ull;
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    if (n > 0) {
        // The last eight bytes, overlapping those hashed before, where the text has eight; a
        // copy of n bytes would be a call of its own.
        std::uint64_t word = 0;
        if (text.size() >= 8) {
            std::memcpy(&word, text.data() + text.size() - 8, 8);
        } else {
            std::memcpy(&word, p, n);
        }
        h = (h ^ word) * 0xC4CEB9FE1A85EC53ull;
    }
    h ^= h >> 32;
    return static_cast<std::uint32_t>(h);
}

void UrlSlots::link(std::size_t i) {
    const std::size_t b = bucketOf(hashes_[i]);
    const auto slot = static_cast<std::int32_t>(i);
    next_[i] = heads_[b];
    prev_[i] = kEnd;
    if (heads_[b] != kEnd) {
        prev_[static_cast<std::size_t>(heads_[b])] = slot;
    }
    heads_[b] = slot;
}

void UrlSlots::unlink(std::size_t i) {
    if (next_[i] == kOutside) {
        return;
    }
    if (prev_[i] == kEnd) {
        heads_[bucketOf(hashes_[i])] = next_[i];
    } else {
        next_[static_cast<std::size_t>(prev_[i])] = next_[i];
    }
    if (next_[i] != kEnd) {
        prev_[static_cast<std::size_t>(next_[i])] = prev_[i];
    }
    next_[i] = prev_[i] = kOutside;
}

void UrlSlots::assign(std::size_t i, std::string_view text) {
    if (texts_[i] == text) {
        return;
    }
    unlink(i);
    texts_[i].assign(text);
    if (!text.empty()) {
        hashes_[i] = hashOf(text);
        link(i);
    }
}

std::int32_t UrlSlots::find(std::string_view text, std::int32_t count) const {
    const std::size_t n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(texts_.size())));
    if (text.empty()) {
        // Empty slots are in no chain; no address is empty, so this is never the hot path.
        for (std::size_t i = 0; i < n; ++i) {
            if (texts_[i].empty()) {
                return static_cast<std::int32_t>(i);
            }
        }
        return -1;
    }
    // The chain is in no order: the first slot in acceptance order is the lowest that holds it.
    const std::uint32_t hash = hashOf(text);
    std::int32_t first = -1;
    for (std::int32_t j = heads_[bucketOf(hash)]; j != kEnd;
         j = next_[static_cast<std::size_t>(j)]) {
        const auto i = static_cast<std::size_t>(j);
        if (i < n && (first < 0 || j < first) && hashes_[i] == hash && texts_[i] == text) {
            first = j;
        }
    }
    return first;
}

}  // namespace skimora
