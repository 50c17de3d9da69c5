#include "ResultListFormat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "CpuFeatures.h"
#include "ResultListError.h"

namespace skimora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kEndOfText = 26;  // Ctrl-Z: the text ends here, as at the end of the file
constexpr std::size_t kMaxCountWord = 32;

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// memchr that also takes an empty range, whose pointer may be null.
const char* findByte(const char* begin, char byte, std::size_t n) {
    return n == 0 ? nullptr : static_cast<const char*>(std::memchr(begin, byte, n));
}

void appendNumber(std::string& out, int n) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;  // an int always fits
    out.append(digits, end);
}

// Moves through the bytes line by line. A line ends at CR, and one LF right behind that CR
// belongs to the line end. A LF without a CR before it ends the line as well, so a file whose
// line ends were turned into bare LFs still reads line by line; the writer never makes one.
class LineCursor {
public:
    explicit LineCursor(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }
    std::size_t position() const { return pos_; }

    // The text up to the next line end; the line end is consumed.
    std::string_view readLine() {
        const char* const begin = bytes_.data() + pos_;
        const std::size_t left = bytes_.size() - pos_;
        const char* lf = findByte(begin, '\n', left);
        const std::size_t beforeLf = lf ? static_cast<std::size_t>(lf - begin) : left;
        const char* cr = findByte(begin, '\r', beforeLf);
        std::size_t length;
        if (cr) {
            length = static_cast<std::size_t>(cr - begin);
            pos_ += length + 1;
            if (pos_ < bytes_.size() && bytes_[pos_] == '\n') {
                ++pos_;
            }
        } else {
            length = beforeLf;
            pos_ += lf ? length + 1 : length;
        }
        return std::string_view(begin, length);
    }

    // A count: blanks and line ends skipped, then a word of at most 32 characters up to the
    // next blank, then the rest of its line. The end of the bytes reads as 0.
    std::int32_t readCount() {
        while (!atEnd() && isBlank(bytes_[pos_])) {
            ++pos_;
        }
        if (atEnd()) {
            return 0;
        }
        const std::size_t start = pos_;
        while (!atEnd() && pos_ - start < kMaxCountWord && !isBlank(bytes_[pos_])) {
            ++pos_;
        }
        const std::string_view word = bytes_.substr(start, pos_ - start);
        readLine();
        return toCount(word);
    }

private:
    // A decimal whole number with an optional sign that fits 32 bits; nothing else.
    static std::int32_t toCount(std::string_view word) {
        std::size_t i = 0;
        bool negative = false;
        if (word[0] == '+' || word[0] == '-') {
            negative = word[0] == '-';
            i = 1;
        }
        if (i == word.size()) {
            throw ResultListError(std::string(kInvalidNumber));
        }
        std::int64_t value = 0;
        for (; i < word.size(); ++i) {
            const char c = word[i];
            if (c < '0' || c > '9') {
                throw ResultListError(std::string(kInvalidNumber));
            }
            value = value * 10 + (c - '0');
            if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
                throw ResultListError(std::string(kInvalidNumber));
            }
        }
        value = negative ? -value : value;
        if (value > std::numeric_limits<std::int32_t>::max()) {
            throw ResultListError(std::string(kInvalidNumber));
        }
        return static_cast<std::int32_t>(value);
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Refuses counts that no list can have, before a single cell is made for them.
void checkSize(std::int32_t cols, std::int32_t rows) {
    if (cols < 0 || rows < 0) {
        throw ResultListError("Invalid result list: " + std::to_string(cols) + " columns, " +
                              std::to_string(rows) + " rows");
    }
    const std::int64_t cells = std::int64_t{cols} * rows;
    if (cols > kMaxListColumns || rows > kMaxListRows || cells > kMaxListCells) {
        throw ResultListError("Result list too large: " + std::to_string(cols) + " columns, " +
                              std::to_string(rows) + " rows (at most " +
                              std::to_string(kMaxListColumns) + " columns, " +
                              std::to_string(kMaxListRows) + " rows and " +
                              std::to_string(kMaxListCells) + " cells)");
    }
}

// The line ends among 64 bytes from their CRs and LFs, one bit per byte: every CR, and every
// LF that no CR stands right before (that LF belongs to the CR's line end). `carry` is 1 when
// the byte before them is a CR, and becomes what it is for the next 64.
std::uint64_t lineEndsOf(std::uint64_t cr, std::uint64_t lf, std::uint64_t& carry) {
    const std::uint64_t ends = cr | (lf & ~(cr << 1 | carry));
    carry = cr >> 63;
    return ends;
}

#if defined(__x86_64__)

// The bytes among 16 that equal `byte`, one bit each.
std::uint64_t equal16(const char* at, __m128i byte) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, byte)));
}

void markSse2(const char* from, std::size_t words, std::uint64_t& carry, std::uint64_t* marks) {
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    for (std::size_t w = 0; w < words; ++w) {
        const char* const at = from + 64 * w;
        const std::uint64_t cr = equal16(at, crs) | equal16(at + 16, crs) << 16 |
                                 equal16(at + 32, crs) << 32 | equal16(at + 48, crs) << 48;
        const std::uint64_t lf = equal16(at, lfs) | equal16(at + 16, lfs) << 16 |
                                 equal16(at + 32, lfs) << 32 | equal16(at + 48, lfs) << 48;
        marks[w] = lineEndsOf(cr, lf, carry);
    }
}

// The bytes among 32 that equal `byte`, one bit each.
__attribute__((target("avx2"))) std::uint64_t equal32(__m256i v, __m256i byte) {
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, byte)));
}

// The same as markSse2, 32 bytes to a compare.
__attribute__((target("avx2"))) void markAvx2(const char* from, std::size_t words,
                                              std::uint64_t& carry, std::uint64_t* marks) {
    const __m256i crs = _mm256_set1_epi8('\r');
    const __m256i lfs = _mm256_set1_epi8('\n');
    for (std::size_t w = 0; w < words; ++w) {
        const char* const at = from + 64 * w;
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
        const std::uint64_t cr = equal32(low, crs) | equal32(high, crs) << 32;
        const std::uint64_t lf = equal32(low, lfs) | equal32(high, lfs) << 32;
        marks[w] = lineEndsOf(cr, lf, carry);
    }
}

#endif

// The line ends of a stretch of 64-byte words, one bit per byte (see lineEndsOf). `crBefore`
// says whether the byte before the stretch is a CR, and is left saying it of the stretch's last.
void markLineEnds(const char* from, std::size_t words, bool& crBefore,
                  std::vector<std::uint64_t>& marks) {
    marks.resize(words);
    std::uint64_t carry = crBefore ? 1 : 0;
#if defined(__x86_64__)
    if (haveAvx2()) {
        markAvx2(from, words, carry, marks.data());
    } else {
        markSse2(from, words, carry, marks.data());
    }
#else
    for (std::size_t w = 0; w < words; ++w) {
        const char* const at = from + 64 * w;
        std::uint64_t cr = 0;
        std::uint64_t lf = 0;
        for (int k = 0; k < 64; ++k) {
            cr |= std::uint64_t{at[k] == '\r'} << k;
            lf |= std::uint64_t{at[k] == '\n'} << k;
        }
        marks[w] = lineEndsOf(cr, lf, carry);
    }
#endif
    crBefore = carry != 0;
}

// Cuts the lines from `pos` on into the cells, column by column, as readLine would cut them
// one by one, the bytes ending at the first byte 26. Cells without a line stay empty. With
// `terminate` (the bytes, writable) the line end behind every cell becomes a NUL.
//
// A result list has thousands of short lines. Going from one line end to the next would make
// every line wait for the one before; instead the line ends are marked first, a stretch at a
// time with vector compares, and the lines are then cut from the marks. Where a line starts
// follows from the end before it alone, so no line waits for the one before it.
[[gnu::always_inline]] inline void cutCellsIn(std::string_view bytes, std::size_t pos,
                                              std::vector<std::vector<CellSpan>>& columns,
                                              char* terminate) {
    if (columns.empty() || columns[0].empty()) {
        return;
    }
    const char* const p = bytes.data();
    std::size_t n = bytes.size();
    if (const char* end = findByte(p + pos, kEndOfText, n - pos)) {
        n = static_cast<std::size_t>(end - p);  // the text ends at its first byte 26
    }
    std::size_t column = 0;
    CellSpan* out = columns[0].data();
    CellSpan* outEnd = out + columns[0].size();
    std::size_t start = pos;  // where the next line begins
    // Ends the line at e, a CR or LF; false once every cell has its line.
    const auto lineEnd = [&](std::size_t e) {
        const bool crLf = p[e] == '\r' && e + 1 < n && p[e + 1] == '\n';
        if (terminate != nullptr) {
            terminate[e] = '\0';
        }
        *out++ = {start, e - start};
        start = e + (crLf ? 2 : 1);
        if (out == outEnd) {
            if (++column == columns.size()) {
                return false;
            }
            out = columns[column].data();
            outEnd = out + columns[column].size();
        }
        return true;
    };
    constexpr std::size_t kStretchWords = 256;  // 16 KiB marked at once
    std::vector<std::uint64_t> marks;
    bool crBefore = false;
    std::size_t i = pos;
    while (n - i >= 64) {
        const std::size_t words = std::min((n - i) / 64, kStretchWords);
        markLineEnds(p + i, words, crBefore, marks);
        for (std::size_t w = 0; w < words; ++w) {
            for (std::uint64_t bits = marks[w]; bits != 0; bits &= bits - 1) {
                if (!lineEnd(i + 64 * w + static_cast<std::size_t>(std::countr_zero(bits)))) {
                    return;
                }
            }
        }
        i += 64 * words;
    }
    for (; i < n; ++i) {
        // An LF below `start` was taken along by the CR before it.
        if ((p[i] == '\r' || (p[i] == '\n' && i >= start)) && !lineEnd(i)) {
            return;
        }
    }
    if (start < n) {
        *out = {start, n - start};  // the last line has no line end: a NUL or the 26 follows
        if (terminate != nullptr) {
            terminate[n] = '\0';
        }
    }
}

void cutCellsPlain(std::string_view bytes, std::size_t pos,
                   std::vector<std::vector<CellSpan>>& columns, char* terminate) {
    cutCellsIn(bytes, pos, columns, terminate);
}

#if defined(__x86_64__)
// The same cut where AVX2 is at hand, and with it the bit instructions (BMI) that find and
// clear a word's marks in one step each.
__attribute__((target("avx2,bmi,bmi2"))) void cutCellsBmi(
    std::string_view bytes, std::size_t pos, std::vector<std::vector<CellSpan>>& columns,
    char* terminate) {
    cutCellsIn(bytes, pos, columns, terminate);
}
#endif

void cutCells(std::string_view bytes, std::size_t pos, std::vector<std::vector<CellSpan>>& columns,
              char* terminate) {
#if defined(__x86_64__)
    if (haveAvx2()) {
        cutCellsBmi(bytes, pos, columns, terminate);
        return;
    }
#endif
    cutCellsPlain(bytes, pos, columns, terminate);
}

// The cells of a list from its bytes, one vector per column; with `terminate` the line end
// behind every non-empty cell becomes a NUL.
ResultListLayout layout(std::string_view bytes, char* terminate) {
    // The counts are read first from all the bytes; a byte 26 among the bytes they took means
    // the text ended there, so they are read again from the bytes ahead of it, and only then
    // does a count that is no number count. A byte 26 that comes later ends the cells.
    LineCursor cursor(bytes);
    std::int32_t cols = 0;
    std::int32_t rows = 0;
    std::exception_ptr refused;
    try {
        cols = cursor.readCount();
        rows = cursor.readCount();
    } catch (const ResultListError&) {
        refused = std::current_exception();
    }
    if (const char* end = findByte(bytes.data(), kEndOfText, cursor.position())) {
        bytes = bytes.substr(0, static_cast<std::size_t>(end - bytes.data()));
        cursor = LineCursor(bytes);
        cols = cursor.readCount();
        rows = cursor.readCount();
    } else if (refused) {
        std::rethrow_exception(refused);
    }
    checkSize(cols, rows);
    ResultListLayout list;
    list.cols = cols;
    list.rows = rows;
    list.columns.resize(static_cast<std::size_t>(cols));
    for (std::vector<CellSpan>& column : list.columns) {
        column.resize(static_cast<std::size_t>(rows));
    }
    cutCells(bytes, cursor.position(), list.columns, terminate);
    return list;
}

}  // namespace

std::string encodeResultList(const ResultGrid& grid) {
    const int cols = grid.colCount();
    const int rows = grid.rowCount();
    std::size_t size = 2 * (16 + kLineEnd.size());
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            size += grid.cell(c, r).size() + kLineEnd.size();
        }
    }
    std::string out;
    out.reserve(size);
    appendNumber(out, cols);
    out += kLineEnd;
    appendNumber(out, rows);
    out += kLineEnd;
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            out += grid.cell(c, r);
            out += kLineEnd;
        }
    }
    return out;
}

ResultListLayout layoutResultList(std::string& bytes) {
    return layout(bytes, bytes.data());
}

ResultListCells decodeResultList(std::string_view bytes) {
    const ResultListLayout cells = layout(bytes, nullptr);
    ResultListCells list;
    list.cols = cells.cols;
    list.rows = cells.rows;
    list.cellsByColumn.reserve(static_cast<std::size_t>(cells.cols) *
                               static_cast<std::size_t>(cells.rows));
    for (const std::vector<CellSpan>& column : cells.columns) {
        for (const CellSpan& cell : column) {
            list.cellsByColumn.emplace_back(bytes.substr(cell.offset, cell.size));
        }
    }
    return list;
}

}  // namespace skimora
