#include "PageLines.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "CpuFeatures.h"

namespace skimora {

namespace {

bool endsLine(char c) {
    return c == '\r' || c == '\n' || c == '\0';
}

const char* breakOneByOne(const char* p, const char* end) {
    while (p < end && !endsLine(*p)) {
        ++p;
    }
    return p;
}

#if defined(__x86_64__)

// Blocks of 16 characters, each compared with the three bytes that end a line at once.
const char* breakSse2(const char* p, const char* end) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(a, cr), _mm_cmpeq_epi8(a, lf)), _mm_cmpeq_epi8(a, zero));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0) {
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        }
    }
    return breakOneByOne(p, end);
}

// The bytes of the block at p that end a line. CR, LF and NUL are the only bytes equal to the
// table's entry for their low four bits (every other entry's low bits differ from its place,
// and a byte of 0x80 or more looks up 0), so one look-up and one compare find all three.
__attribute__((target("avx2"), always_inline)) inline __m256i breaksAvx2(const char* p) {
    const __m256i ends = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\n', 0, 0, '\r', 0, 0,  //
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '\n', 0, 0, '\r', 0, 0);
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return _mm256_cmpeq_epi8(_mm256_shuffle_epi8(ends, a), a);
}

// The same by blocks of 32, two at a step while they fit (one test for the pair); the rest,
// shorter than a block, by blocks of 16.
__attribute__((target("avx2"))) const char* breakAvx2(const char* p, const char* end) {
    for (; end - p >= 64; p += 64) {
        const __m256i b0 = breaksAvx2(p);
        const __m256i b1 = breaksAvx2(p + 32);
        const __m256i any = _mm256_or_si256(b0, b1);
        if (!_mm256_testz_si256(any, any)) {
            const auto m0 = static_cast<unsigned>(_mm256_movemask_epi8(b0));
            const auto m1 = static_cast<unsigned>(_mm256_movemask_epi8(b1));
            return p + __builtin_ctzll(m0 | static_cast<unsigned long long>(m1) << 32);
        }
    }
    if (end - p >= 32) {
        if (const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(breaksAvx2(p)));
            mask != 0) {
            return p + __builtin_ctz(mask);
        }
        p += 32;
    }
    return breakSse2(p, end);
}

#endif

// The first CR, LF or NUL from p on, or end.
const char* nextBreak(const char* p, const char* end) {
#if defined(__x86_64__)
    return haveAvx2() ? breakAvx2(p, end) : breakSse2(p, end);
#else
    return breakOneByOne(p, end);
#endif
}

}  // namespace

PageLines::Iterator::Iterator(const char* at, const char* end) : end_(end) {
    if (at != end && *at != '\0') {
        at_ = at;
        lineEnd_ = nextBreak(at, end);
    }
}

PageLines::Iterator& PageLines::Iterator::operator++() {
    const char* p = lineEnd_;
    if (p == end_ || *p == '\0') {
        at_ = nullptr;  // the text has ended
        return *this;
    }
    // CR LF is one break; a CR or a LF alone is one too.
    if (*p++ == '\r' && p != end_ && *p == '\n') {
        ++p;
    }
    *this = Iterator(p, end_);
    return *this;
}

}  // namespace skimora
