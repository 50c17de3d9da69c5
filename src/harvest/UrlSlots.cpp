#include "UrlSlots.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "CpuFeatures.h"

namespace skimora {

std::uint16_t UrlSlots::tagOf(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0) {
        return 0;
    }
    const auto at = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]));
    };
    const std::uint32_t packed = (static_cast<std::uint32_t>(n & 0xff) << 24) | (at(n / 2) << 16) |
                                 (at(n - 1 - n / 4) << 8) | at(n - 1 - (n > 1 ? 1 : 0));
    // The high half of a multiplicative hash depends on every packed byte.
    return static_cast<std::uint16_t>((packed * 0x9E3779B1u) >> 16);
}

void UrlSlots::assign(std::size_t i, std::string_view text) {
    texts_[i].assign(text);
    tags_[i] = tagOf(text);
}

namespace {

#if defined(__x86_64__)

constexpr std::size_t npos = std::string_view::npos;

// The first entry of a compare's byte mask (two bits a tag, for the entries first, first + 1,
// ...) that `holds`.
template <typename Holds>
std::size_t firstHeld(unsigned mask, std::size_t first, const Holds& holds) {
    for (; mask != 0; mask &= mask - 1, mask &= mask - 1) {
        const std::size_t j = first + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
        if (holds(j)) {
            return j;
        }
    }
    return npos;
}

// The first of tags[from] to tags[n - 1] equal to tag that `holds`, by blocks of 64 tags.
template <typename Holds>
__attribute__((target("avx2"))) std::size_t scanAvx2(const std::uint16_t* tags, std::size_t n,
                                                     std::uint16_t tag, std::size_t& from,
                                                     const Holds& holds) {
    const __m256i probe = _mm256_set1_epi16(static_cast<short>(tag));
    for (; from + 64 <= n; from += 64) {
        const auto* p = reinterpret_cast<const __m256i*>(tags + from);
        const __m256i any =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(_mm256_loadu_si256(p), probe),
                                            _mm256_cmpeq_epi16(_mm256_loadu_si256(p + 1), probe)),
                            _mm256_or_si256(_mm256_cmpeq_epi16(_mm256_loadu_si256(p + 2), probe),
                                            _mm256_cmpeq_epi16(_mm256_loadu_si256(p + 3), probe)));
        if (_mm256_movemask_epi8(any) != 0) {
            for (std::size_t v = 0; v < 4; ++v) {
                const auto mask = static_cast<unsigned>(
                    _mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_loadu_si256(p + v), probe)));
                if (const std::size_t j = firstHeld(mask, from + 16 * v, holds); j != npos) {
                    return j;
                }
            }
        }
    }
    return npos;
}

// The same by blocks of 32 tags, for processors without AVX2.
template <typename Holds>
std::size_t scanSse2(const std::uint16_t* tags, std::size_t n, std::uint16_t tag, std::size_t& from,
                     const Holds& holds) {
    const __m128i probe = _mm_set1_epi16(static_cast<short>(tag));
    for (; from + 32 <= n; from += 32) {
        const auto* p = reinterpret_cast<const __m128i*>(tags + from);
        const __m128i any =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(_mm_loadu_si128(p), probe),
                                      _mm_cmpeq_epi16(_mm_loadu_si128(p + 1), probe)),
                         _mm_or_si128(_mm_cmpeq_epi16(_mm_loadu_si128(p + 2), probe),
                                      _mm_cmpeq_epi16(_mm_loadu_si128(p + 3), probe)));
        if (_mm_movemask_epi8(any) != 0) {
            for (std::size_t v = 0; v < 4; ++v) {
                const auto mask = static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_loadu_si128(p + v), probe)));
                if (const std::size_t j = firstHeld(mask, from + 8 * v, holds); j != npos) {
                    return j;
                }
            }
        }
    }
    return npos;
}

#endif

}  // namespace

std::int32_t UrlSlots::find(std::string_view text, std::int32_t count) const {
    const std::size_t n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(texts_.size())));
    const std::uint16_t tag = tagOf(text);
    const std::uint16_t* const tags = tags_.data();
    const auto holds = [&](std::size_t i) { return tags[i] == tag && texts_[i] == text; };
    std::size_t i = 0;
#if defined(__x86_64__)
    // Whole blocks of tags are compared at once; a block with a matching tag is looked at
    // entry by entry, and the tags left over one by one.
    const std::size_t found =
        haveAvx2() ? scanAvx2(tags, n, tag, i, holds) : scanSse2(tags, n, tag, i, holds);
    if (found != std::string_view::npos) {
        return static_cast<std::int32_t>(found);
    }
#endif
    for (; i < n; ++i) {
        if (holds(i)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

}  // namespace skimora
