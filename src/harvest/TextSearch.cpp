#include "TextSearch.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define SKIMORA_X86_SEARCH 1
#endif

#include <cstdint>
#include <cstring>

#include "CpuFeatures.h"

// Every start is a candidate when the first and the last character of x stand in their places;
// a vector compare tests 16 (SSE2) or 32 (AVX2, where the processor has it) starts at once, in
// order, and each candidate is then checked whole, so the first match is the one found. Lines
// are read many times over by the readers' marker tests, so this is where reading spends its
// time.
namespace skimora::textsearch {

namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr unsigned char upper(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

template <bool Fold>
bool same(char c, char x) {
    if constexpr (Fold) {
        return upper(static_cast<unsigned char>(c)) == static_cast<unsigned char>(x);
    } else {
        return c == x;
    }
}

// The other byte that matches x's character: the lower-case letter when case is folded.
template <bool Fold>
char twin(char x) {
    return Fold && x >= 'A' && x <= 'Z' ? static_cast<char>(x + ('a' - 'A')) : x;
}

// Eight bytes with the ASCII letters a to z raised to A to Z, all at once: a byte's high bit
// is set, on its seven low bits, from 'a' on and from past 'z' on; no byte carries into the
// next, and a byte of 0x80 or more stays as it is.
constexpr std::uint64_t upperWord(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t low = w & (0x7F * ones);
    const std::uint64_t fromA = low + (0x80 - 'a') * ones;
    const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * ones;
    const std::uint64_t lower = fromA & ~pastZ & ~w & (0x80 * ones);
    return w - (lower >> 2);
}

template <bool Fold>
bool sameWord(const char* at, const char* x) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, at, 8);
    std::memcpy(&b, x, 8);
    if constexpr (Fold) {
        a = upperWord(a);
    }
    return a == b;
}

// The inner characters of x at `at`; the two ends have been compared already. From eight
// characters on, eight at a time (the last eight overlap those before): a candidate is mostly
// a true match, whose every character is compared.
template <bool Fold>
bool innerMatches(const char* at, std::string_view x) {
    const std::size_t m = x.size();
    if (m >= 8) {
        for (std::size_t k = 0; k + 8 < m; k += 8) {
            if (!sameWord<Fold>(at + k, x.data() + k)) {
                return false;
            }
        }
        return sameWord<Fold>(at + m - 8, x.data() + m - 8);
    }
    for (std::size_t k = 1; k + 1 < m; ++k) {
        if (!same<Fold>(at[k], x[k])) {
            return false;
        }
    }
    return true;
}

template <bool Fold>
std::size_t findOneByOne(std::string_view x, std::string_view t, std::size_t from) {
    const std::size_t m = x.size();
    for (std::size_t i = from; i + m <= t.size(); ++i) {
        if (same<Fold>(t[i], x[0]) && same<Fold>(t[i + m - 1], x[m - 1]) &&
            innerMatches<Fold>(t.data() + i, x)) {
            return i;
        }
    }
    return npos;
}

// The first candidate of `mask` (bit b for the start from + b) that matches whole.
template <bool Fold>
std::size_t firstMatch(unsigned mask, const char* base, std::size_t from, std::string_view x) {
    while (mask != 0) {
        const std::size_t at = from + static_cast<std::size_t>(__builtin_ctz(mask));
        if (innerMatches<Fold>(base + at, x)) {
            return at;
        }
        mask &= mask - 1;
    }
    return npos;
}

#if SKIMORA_X86_SEARCH

// Blocks of W starts: all whole blocks in turn, then one block that ends where the text ends,
// with its starts tested before left out. `candidates(from)` reads t[from] to
// t[from + W - 1 + m - 1], so every read stays inside the text.
template <bool Fold, std::size_t W, typename Candidates>
std::size_t findByBlocks(std::string_view x, std::string_view t, Candidates candidates) {
    const std::size_t m = x.size();
    const std::size_t n = t.size();
    if (n < W - 1 + m) {
        return findOneByOne<Fold>(x, t, 0);
    }
    std::size_t i = 0;
    for (; i + W - 1 + m <= n; i += W) {
        if (const std::size_t at = firstMatch<Fold>(candidates(i), t.data(), i, x); at != npos) {
            return at;
        }
    }
    if (i + m > n) {
        return npos;
    }
    const std::size_t from = n - m - (W - 1);
    return firstMatch<Fold>(candidates(from) & (~0u << (i - from)), t.data(), from, x);
}

// With TwinEnds the first and the last character are each compared with both letter cases;
// without, with the byte itself, which is all a fold needs when neither end is a letter.
template <bool Fold, bool TwinEnds>
std::size_t findSse2(std::string_view x, std::string_view t) {
    const char* const base = t.data();
    const std::size_t last = x.size() - 1;
    const __m128i first1 = _mm_set1_epi8(x[0]);
    const __m128i first2 = _mm_set1_epi8(twin<Fold>(x[0]));
    const __m128i last1 = _mm_set1_epi8(x[last]);
    const __m128i last2 = _mm_set1_epi8(twin<Fold>(x[last]));
    return findByBlocks<Fold, 16>(x, t, [&](std::size_t from) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + from + last));
        __m128i firsts = _mm_cmpeq_epi8(a, first1);
        __m128i lasts = _mm_cmpeq_epi8(b, last1);
        if constexpr (TwinEnds) {
            firsts = _mm_or_si128(firsts, _mm_cmpeq_epi8(a, first2));
            lasts = _mm_or_si128(lasts, _mm_cmpeq_epi8(b, last2));
        }
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firsts, lasts)));
    });
}

// The candidates among the 32 starts at p: x's first character at p + b and its last at
// p + b + last (with TwinEnds either letter case of each).
template <bool TwinEnds>
__attribute__((target("avx2"), always_inline)) inline __m256i candidatesAvx2(
    const char* p, std::size_t last, __m256i first1, __m256i first2, __m256i last1, __m256i last2) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + last));
    __m256i firsts = _mm256_cmpeq_epi8(a, first1);
    __m256i lasts = _mm256_cmpeq_epi8(b, last1);
    if constexpr (TwinEnds) {
        firsts = _mm256_or_si256(firsts, _mm256_cmpeq_epi8(a, first2));
        lasts = _mm256_or_si256(lasts, _mm256_cmpeq_epi8(b, last2));
    }
    return _mm256_and_si256(firsts, lasts);
}

// The same blocks as findByBlocks, written out (a lambda would not carry the processor
// target into its body), two at a step while they fit: a page searched for a text it holds
// rarely is mostly blocks without a candidate, and a pair of them costs one test.
template <bool Fold, bool TwinEnds>
__attribute__((target("avx2"))) std::size_t findAvx2(std::string_view x, std::string_view t) {
    constexpr std::size_t W = 32;
    const std::size_t m = x.size();
    const std::size_t n = t.size();
    if (n < W - 1 + m) {
        return findSse2<Fold, TwinEnds>(x, t);  // too short for one block of 32
    }
    const char* const base = t.data();
    const std::size_t last = m - 1;
    const __m256i first1 = _mm256_set1_epi8(x[0]);
    const __m256i first2 = _mm256_set1_epi8(twin<Fold>(x[0]));
    const __m256i last1 = _mm256_set1_epi8(x[last]);
    const __m256i last2 = _mm256_set1_epi8(twin<Fold>(x[last]));
    std::size_t i = 0;
    for (; i + 2 * W - 1 + m <= n; i += 2 * W) {
        const __m256i c0 = candidatesAvx2<TwinEnds>(base + i, last, first1, first2, last1, last2);
        const __m256i c1 =
            candidatesAvx2<TwinEnds>(base + i + W, last, first1, first2, last1, last2);
        const __m256i any = _mm256_or_si256(c0, c1);
        if (!_mm256_testz_si256(any, any)) {
            const auto m0 = static_cast<unsigned>(_mm256_movemask_epi8(c0));
            if (const std::size_t at = firstMatch<Fold>(m0, base, i, x); at != npos) {
                return at;
            }
            const auto m1 = static_cast<unsigned>(_mm256_movemask_epi8(c1));
            if (const std::size_t at = firstMatch<Fold>(m1, base, i + W, x); at != npos) {
                return at;
            }
        }
    }
    std::size_t skip = 0;  // starts of the block tested before
    if (i + W - 1 + m > n) {
        if (i + m > n) {
            return npos;
        }
        const std::size_t from = n - m - (W - 1);  // the block that ends where the text ends
        skip = i - from;
        i = from;
    }
    for (;;) {
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(
            candidatesAvx2<TwinEnds>(base + i, last, first1, first2, last1, last2)));
        if (const std::size_t at = firstMatch<Fold>(mask & (~0u << skip), base, i, x); at != npos) {
            return at;
        }
        const std::size_t next = i + W;
        if (next + W - 1 + m <= n) {
            i = next;
        } else if (next + m <= n) {
            i = n - m - (W - 1);
            skip = next - i;
        } else {
            return npos;
        }
    }
}

#endif

template <bool Fold, bool TwinEnds>
std::size_t findVectored(std::string_view x, std::string_view t) {
    return haveAvx2() ? findAvx2<Fold, TwinEnds>(x, t) : findSse2<Fold, TwinEnds>(x, t);
}

template <bool Fold>
std::size_t findIn(std::string_view x, std::string_view t) {
#if SKIMORA_X86_SEARCH
    if constexpr (Fold) {
        if (twin<true>(x.front()) != x.front() || twin<true>(x.back()) != x.back()) {
            return findVectored<true, true>(x, t);
        }
    }
    return findVectored<Fold, false>(x, t);
#else
    return findOneByOne<Fold>(x, t, 0);
#endif
}

}  // namespace

std::size_t find(std::string_view x, std::string_view t, bool foldCase) {
    return foldCase ? findIn<true>(x, t) : findIn<false>(x, t);
}

}  // namespace skimora::textsearch
