#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "CpuFeatures.h"
#include "TextCuts.h"

// The fixed texts a reader tests each line for, looked for in one pass over the line: one load
// of a block's first characters serves every marker, and each marker adds the load of its last
// characters. Internal to the harvesting library.
namespace skimora {

// One such text: matched exactly (posOf) or, with anyCase, in any letter case (posOfAny; the
// text is then written in upper case).
struct LineMarker {
    std::string_view text;
    bool anyCase = false;
};

namespace linemarks {

constexpr bool upperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

constexpr char lowerOf(char c) {
    return upperLetter(c) ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Each marker at least two characters long (the blocks compare its first and last apart), and
// one written in upper case where letter case does not count (else posOfAny finds it nowhere).
template <std::size_t N>
constexpr bool fitForOnePass(const std::array<LineMarker, N>& set) {
    for (const LineMarker& m : set) {
        if (m.text.size() < 2) {
            return false;
        }
        for (char c : m.text) {
            if (m.anyCase && c >= 'a' && c <= 'z') {
                return false;
            }
        }
    }
    return N <= 32;
}

// The marker's own answer for the rest of the text from `from` on.
inline Pos posFrom(const LineMarker& m, std::string_view t, std::size_t from) {
    const std::string_view rest = t.substr(from);
    const Pos p = m.anyCase ? posOfAny(m.text, rest) : posOf(m.text, rest);
    return p > 0 ? p + static_cast<Pos>(from) : 0;
}

#if defined(__x86_64__)

// Marker K at the start `at` of the text, its ends already matched.
template <const auto& Set, std::size_t K>
bool wholeAt(const char* at) {
    constexpr LineMarker m = Set[K];
    if constexpr (!m.anyCase) {
        return std::memcmp(at + 1, m.text.data() + 1, m.text.size() - 2) == 0;
    } else {
        for (std::size_t k = 1; k + 1 < m.text.size(); ++k) {
            const char c = at[k];
            if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c) != m.text[k]) {
                return false;
            }
        }
        return true;
    }
}

// The starts of the block at p (bit b for p + b) where marker K's first and last character
// stand; `a` holds the block's first characters.
template <const auto& Set, std::size_t K>
__attribute__((target("avx2"), always_inline)) inline unsigned endsAt(__m256i a, const char* p) {
    constexpr LineMarker m = Set[K];
    constexpr char first = m.text.front();
    constexpr char last = m.text.back();
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + m.text.size() - 1));
    __m256i firsts = _mm256_cmpeq_epi8(a, _mm256_set1_epi8(first));
    __m256i lasts = _mm256_cmpeq_epi8(b, _mm256_set1_epi8(last));
    if constexpr (m.anyCase && upperLetter(first)) {
        firsts = _mm256_or_si256(firsts, _mm256_cmpeq_epi8(a, _mm256_set1_epi8(lowerOf(first))));
    }
    if constexpr (m.anyCase && upperLetter(last)) {
        lasts = _mm256_or_si256(lasts, _mm256_cmpeq_epi8(b, _mm256_set1_epi8(lowerOf(last))));
    }
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_and_si256(firsts, lasts)));
}

// Marker K's first whole match among the candidates, if it is still looked for.
template <const auto& Set, std::size_t K, std::size_t N>
void settle(unsigned mask, const char* base, std::size_t from, unsigned& open,
            std::array<Pos, N>& at) {
    if ((open >> K & 1u) == 0) {
        return;
    }
    for (; mask != 0; mask &= mask - 1) {
        const std::size_t s = from + static_cast<std::size_t>(__builtin_ctz(mask));
        if (wholeAt<Set, K>(base + s)) {
            at[K] = static_cast<Pos>(s) + 1;
            open &= ~(1u << K);
            return;
        }
    }
}

// Marker K alone from start i on, by blocks of 32 starts, the last block ending where the text
// ends; a text too short for one block is searched without the blocks.
template <const auto& Set, std::size_t K, std::size_t N>
__attribute__((target("avx2"), always_inline)) inline void finishAvx2(std::string_view t,
                                                                      std::size_t i, unsigned& open,
                                                                      std::array<Pos, N>& at) {
    constexpr std::size_t W = 32;
    constexpr std::size_t m = Set[K].text.size();
    const char* const base = t.data();
    const std::size_t n = t.size();
    if (n < W + m - 1) {
        at[K] = posFrom(Set[K], t, i);
        return;
    }
    for (; i + W + m - 1 <= n; i += W) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
        if (const unsigned mask = endsAt<Set, K>(a, base + i); mask != 0) {
            settle<Set, K>(mask, base, i, open, at);
            if ((open >> K & 1u) == 0) {
                return;
            }
        }
    }
    if (i + m <= n) {
        const std::size_t last = n - m - (W - 1);
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + last));
        settle<Set, K>(endsAt<Set, K>(a, base + last) & (~0u << (i - last)), base, last, open, at);
    }
}

template <const auto& Set, std::size_t... K>
__attribute__((target("avx2"))) void scanAvx2(std::string_view t, std::array<Pos, sizeof...(K)>& at,
                                              std::index_sequence<K...>) {
    constexpr std::size_t W = 32;
    constexpr std::size_t reach = std::max({Set[K].text.size()...});
    const char* const base = t.data();
    const std::size_t n = t.size();
    unsigned open = (1u << sizeof...(K)) - 1;
    std::size_t i = 0;
    for (; open != 0 && i + W + reach - 1 <= n; i += W) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + i));
        const std::array<unsigned, sizeof...(K)> masks = {endsAt<Set, K>(a, base + i)...};
        if ((masks[K] | ...) != 0) {
            (settle<Set, K>(masks[K], base, i, open, at), ...);
        }
    }
    // The starts left, fewer than a block and the longest marker, marker by marker.
    ((open >> K & 1u ? finishAvx2<Set, K>(t, i, open, at) : (void)0), ...);
}

#endif

}  // namespace linemarks

// at(k) is posOf(Set[k].text, line), or posOfAny for a marker in any case; has(k) is at(k) > 0.
template <const auto& Set>
class LineMarks {
    static_assert(linemarks::fitForOnePass(Set),
                  "markers of two or more characters, in upper "
                  "case where case does not count");
    static constexpr std::size_t N = std::tuple_size_v<std::remove_cvref_t<decltype(Set)>>;

public:
    explicit LineMarks(std::string_view line) {
        at_.fill(0);
#if defined(__x86_64__)
        if (haveAvx2()) {
            linemarks::scanAvx2<Set>(line, at_, std::make_index_sequence<N>());
            return;
        }
#endif
        for (std::size_t k = 0; k < N; ++k) {
            at_[k] = linemarks::posFrom(Set[k], line, 0);
        }
    }
    Pos at(std::size_t k) const {
        return at_[k];
    }
    bool has(std::size_t k) const {
        return at_[k] > 0;
    }

private:
    std::array<Pos, N> at_;
};

}  // namespace skimora
