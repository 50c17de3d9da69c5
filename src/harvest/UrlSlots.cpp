#include "UrlSlots.h"

#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "CpuFeatures.h"

namespace skimora {

std::uint32_t UrlSlots::keyOf(std::string_view text) {
    const std::size_t n = text.size();
    if (n == 0) {
        return 0;
    }
    const auto at = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]));
    };
    return (static_cast<std::uint32_t>(n & 0xff) << 24) | (at(n / 2) << 16) |
           (at(n - 1 - n / 4) << 8) | at(n - 1 - (n > 1 ? 1 : 0));
}

void UrlSlots::assign(std::size_t i, std::string_view text) {
    texts_[i].assign(text);
    keys_[i] = keyOf(text);
}

namespace {

#if defined(__x86_64__)

// The first of keys[from] to keys[n - 1] equal to key that `holds`, by blocks of 32 keys.
template <typename Holds>
__attribute__((target("avx2"))) std::size_t scanAvx2(const std::uint32_t* keys, std::size_t n,
                                                     std::uint32_t key, std::size_t& from,
                                                     const Holds& holds) {
    const __m256i probe = _mm256_set1_epi32(static_cast<int>(key));
    for (; from + 32 <= n; from += 32) {
        const auto* p = reinterpret_cast<const __m256i*>(keys + from);
        const __m256i any =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(p), probe),
                                            _mm256_cmpeq_epi32(_mm256_loadu_si256(p + 1), probe)),
                            _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(p + 2), probe),
                                            _mm256_cmpeq_epi32(_mm256_loadu_si256(p + 3), probe)));
        if (_mm256_movemask_epi8(any) != 0) {
            for (std::size_t j = from; j < from + 32; ++j) {
                if (holds(j)) {
                    return j;
                }
            }
        }
    }
    return std::string_view::npos;
}

// The same by blocks of 16 keys, for processors without AVX2.
template <typename Holds>
std::size_t scanSse2(const std::uint32_t* keys, std::size_t n, std::uint32_t key, std::size_t& from,
                     const Holds& holds) {
    const __m128i probe = _mm_set1_epi32(static_cast<int>(key));
    for (; from + 16 <= n; from += 16) {
        const auto* p = reinterpret_cast<const __m128i*>(keys + from);
        const __m128i any =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p), probe),
                                      _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), probe)),
                         _mm_or_si128(_mm_cmpeq_epi32(_mm_loadu_si128(p + 2), probe),
                                      _mm_cmpeq_epi32(_mm_loadu_si128(p + 3), probe)));
        if (_mm_movemask_epi8(any) != 0) {
            for (std::size_t j = from; j < from + 16; ++j) {
                if (holds(j)) {
                    return j;
                }
            }
        }
    }
    return std::string_view::npos;
}

#endif

}  // namespace

std::int32_t UrlSlots::find(std::string_view text, std::int32_t count) const {
    const std::size_t n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(texts_.size())));
    const std::uint32_t key = keyOf(text);
    const std::uint32_t* const keys = keys_.data();
    const auto holds = [&](std::size_t i) { return keys[i] == key && texts_[i] == text; };
    std::size_t i = 0;
#if defined(__x86_64__)
    // Whole blocks of keys are compared at once; a block with a matching key is looked at
    // entry by entry, and the keys left over one by one.
    const std::size_t found =
        haveAvx2() ? scanAvx2(keys, n, key, i, holds) : scanSse2(keys, n, key, i, holds);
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
