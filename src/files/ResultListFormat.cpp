#include "ResultListFormat.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "ResultListError.h"

namespace skimora {

namespace {

#if defined(__x86_64__)
// Whether the processor runs the AVX2 forms below (with BMI1 and BMI2), asked once.
bool haveAvx2() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
               __builtin_cpu_supports("bmi2") != 0;
    }();
    return have;
}
#endif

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
std::uint64_t equal16(__m128i v, __m128i byte) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, byte)));
}

std::size_t markSse2(const char* from, std::size_t words, std::uint64_t& carry,
                     std::uint64_t* marks, std::uint64_t& ends) {
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i subs = _mm_set1_epi8(kEndOfText);
    for (std::size_t w = 0; w < words; ++w) {
        const char* const at = from + 64 * w;
        std::uint64_t cr = 0;
        std::uint64_t lf = 0;
        std::uint64_t sub = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
            cr |= equal16(v, crs) << (16 * k);
            lf |= equal16(v, lfs) << (16 * k);
            sub |= equal16(v, subs) << (16 * k);
        }
        marks[w] = lineEndsOf(cr, lf, carry);
        if (sub != 0) {
            ends = sub;
            return w + 1;
        }
    }
    return words;
}

// The bytes among 32 that equal `byte`, one bit each.
__attribute__((target("avx2"))) std::uint64_t equal32(__m256i v, __m256i byte) {
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, byte)));
}

// The same as markSse2, 32 bytes to a compare. The 26s are gathered in a vector and looked at
// once a stretch: almost every list has none, and the stretch is marked again up to the first.
__attribute__((target("avx2"))) std::size_t markAvx2(const char* from, std::size_t words,
                                                     std::uint64_t& carry, std::uint64_t* marks,
                                                     std::uint64_t& ends) {
    const __m256i crs = _mm256_set1_epi8('\r');
    const __m256i lfs = _mm256_set1_epi8('\n');
    const __m256i subs = _mm256_set1_epi8(kEndOfText);
    const std::uint64_t carryIn = carry;
    __m256i anySub = _mm256_setzero_si256();
    for (std::size_t w = 0; w < words; ++w) {
        const char* const at = from + 64 * w;
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
        const std::uint64_t cr = equal32(low, crs) | equal32(high, crs) << 32;
        const std::uint64_t lf = equal32(low, lfs) | equal32(high, lfs) << 32;
        anySub = _mm256_or_si256(
            anySub, _mm256_or_si256(_mm256_cmpeq_epi8(low, subs), _mm256_cmpeq_epi8(high, subs)));
        marks[w] = lineEndsOf(cr, lf, carry);
    }
    if (_mm256_testz_si256(anySub, anySub)) {
        return words;
    }
    carry = carryIn;
    return markSse2(from, words, carry, marks, ends);
}

#endif

// The line ends of a stretch of 64-byte words, one bit per byte (see lineEndsOf), marked until
// the first word that holds a byte 26: the words marked are returned, and `ends` becomes the
// 26s of the last of them (0 when there is none). `crBefore` says whether the byte before the
// stretch is a CR, and is left saying it of the last byte marked.
std::size_t markLineEnds(const char* from, std::size_t words, bool& crBefore, std::uint64_t* marks,
                         std::uint64_t& ends) {
    std::uint64_t carry = crBefore ? 1 : 0;
    ends = 0;
    std::size_t marked = words;
#if defined(__x86_64__)
    if (haveAvx2()) {
        marked = markAvx2(from, words, carry, marks, ends);
    } else {
        marked = markSse2(from, words, carry, marks, ends);
    }
#else
    for (std::size_t w = 0; w < words; ++w) {
        const char* const at = from + 64 * w;
        std::uint64_t cr = 0;
        std::uint64_t lf = 0;
        std::uint64_t sub = 0;
        for (int k = 0; k < 64; ++k) {
            cr |= std::uint64_t{at[k] == '\r'} << k;
            lf |= std::uint64_t{at[k] == '\n'} << k;
            sub |= std::uint64_t{at[k] == kEndOfText} << k;
        }
        marks[w] = lineEndsOf(cr, lf, carry);
        if (sub != 0) {
            ends = sub;
            marked = w + 1;
            break;
        }
    }
#endif
    crBefore = carry != 0;
    return marked;
}

// Cuts the lines from `progress` on into the cells, column by column, as readLine would cut
// them one by one, the bytes ending at the first byte 26. `length` bytes are there; with
// `last` they are all the bytes, and cells without a line are then empty. Before that, only
// the whole 64-byte words that the bytes reach beyond are cut (the byte behind a CR tells
// whether a LF belongs to its line end), and the rest waits for the next call. With
// `terminate` (the bytes, writable) the line end behind every cell becomes a NUL.
//
// A result list has thousands of short lines. Going from one line end to the next would make
// every line wait for the one before; instead the line ends are marked first, a stretch at a
// time with vector compares, and the lines are then cut from the marks. Where a line starts
// follows from the end before it alone, so no line waits for the one before it. The same
// compares find the first byte 26, so the bytes are read once.
[[gnu::always_inline]] inline void cutCellsIn(const char* p, std::size_t length, bool last,
                                              CellPlaces& cells, char* terminate,
                                              CutProgress& progress) {
    const int cols = cells.cols();
    const int rows = cells.rows();
    if (progress.done || cols == 0 || rows == 0) {
        progress.done = true;
        return;
    }
    int column = progress.column;
    int row = progress.row;
    std::uint32_t* offsets = cells.offsets(column);
    std::uint16_t* sizes = cells.sizes(column);
    // Where the text ends: its end, or its first byte 26.
    std::size_t n = progress.ended ? progress.end : length;
    std::size_t start = progress.start;  // where the next line begins
    // Ends the line at e, a CR or LF; false once every cell has its line.
    const auto lineEnd = [&](std::size_t e) {
        const bool crLf = p[e] == '\r' && e + 1 < n && p[e + 1] == '\n';
        if (terminate != nullptr) {
            terminate[e] = '\0';
        }
        const std::size_t size = e - start;
        offsets[row] = static_cast<std::uint32_t>(start);
        if (size < CellPlaces::kLongSize) [[likely]] {
            sizes[row] = static_cast<std::uint16_t>(size);
        } else {
            sizes[row] = CellPlaces::kLongSize;
            cells.setLongSize(column, row, static_cast<std::uint32_t>(size));
        }
        start = e + (crLf ? 2 : 1);
        if (++row == rows) {
            row = 0;
            if (++column == cols) {
                return false;
            }
            offsets = cells.offsets(column);
            sizes = cells.sizes(column);
        }
        return true;
    };
    // Every cell that no line reaches is empty.
    const auto emptyTheRest = [&] {
        for (; column < cols; ++column, row = 0) {
            std::fill(cells.offsets(column) + row, cells.offsets(column) + rows, 0);
            std::fill(cells.sizes(column) + row, cells.sizes(column) + rows, 0);
        }
    };
    constexpr std::size_t kStretchWords = 256;  // 16 KiB marked at once
    std::uint64_t marks[kStretchWords];
    bool crBefore = progress.crBefore;
    bool ended = progress.ended;  // a byte 26 was found
    std::size_t i = progress.next;
    // The bytes that may be cut now.
    const std::size_t known = last ? n : (length > 0 ? length - 1 : 0);
    while (!ended && i + 64 <= known) {
        const std::size_t words = std::min((known - i) / 64, kStretchWords);
        std::uint64_t subs = 0;
        const std::size_t marked = markLineEnds(p + i, words, crBefore, marks, subs);
        if (subs != 0) {
            // The text ends at the first 26: no line end from there on counts.
            const auto at = static_cast<std::size_t>(std::countr_zero(subs));
            marks[marked - 1] &= (std::uint64_t{1} << at) - 1;
            n = i + 64 * (marked - 1) + at;
            ended = true;
        }
        for (std::size_t w = 0; w < marked; ++w) {
            for (std::uint64_t bits = marks[w]; bits != 0; bits &= bits - 1) {
                if (!lineEnd(i + 64 * w + static_cast<std::size_t>(std::countr_zero(bits)))) {
                    progress.done = true;
                    return;
                }
            }
        }
        i += 64 * marked;
    }
    if (!last) {
        progress.column = column;
        progress.row = row;
        progress.start = start;
        progress.next = i;
        progress.end = n;
        progress.crBefore = crBefore;
        progress.ended = ended;
        return;
    }
    progress.done = true;
    for (; !ended && i < n; ++i) {
        if (p[i] == kEndOfText) {
            n = i;
            break;
        }
        // An LF below `start` was taken along by the CR before it.
        if ((p[i] == '\r' || (p[i] == '\n' && i >= start)) && !lineEnd(i)) {
            return;
        }
    }
    if (start < n) {
        // The last line has no line end: a NUL or the 26 follows.
        offsets[row] = static_cast<std::uint32_t>(start);
        sizes[row] = 0;
        cells.set(column, row, static_cast<std::uint32_t>(start), n - start);
        if (terminate != nullptr) {
            terminate[n] = '\0';
        }
        if (++row == rows) {
            row = 0;
            ++column;
        }
    }
    emptyTheRest();
}

void cutCellsPlain(const char* p, std::size_t length, bool last, CellPlaces& cells, char* terminate,
                   CutProgress& progress) {
    cutCellsIn(p, length, last, cells, terminate, progress);
}

#if defined(__x86_64__)
// The same cut where AVX2 is at hand, and with it the bit instructions (BMI) that find and
// clear a word's marks in one step each.
__attribute__((target("avx2,bmi,bmi2"))) void cutCellsBmi(const char* p, std::size_t length,
                                                          bool last, CellPlaces& cells,
                                                          char* terminate, CutProgress& progress) {
    cutCellsIn(p, length, last, cells, terminate, progress);
}
#endif

void cutCells(const char* p, std::size_t length, bool last, CellPlaces& cells, char* terminate,
              CutProgress& progress) {
#if defined(__x86_64__)
    if (haveAvx2()) {
        cutCellsBmi(p, length, last, cells, terminate, progress);
        return;
    }
#endif
    cutCellsPlain(p, length, last, cells, terminate, progress);
}

[[noreturn]] void tooLargeText(std::size_t size) {
    throw ResultListError("Result list too large: " + std::to_string(size >> 20) + " MiB");
}

// The cells of a list from its bytes; with `terminate` the line end behind every non-empty
// cell becomes a NUL.
ResultListLayout layout(std::string_view bytes, char* terminate) {
    if (bytes.size() > CellPlaces::kMaxText) {
        tooLargeText(bytes.size());
    }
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
    list.cells = CellPlaces(cols, rows);
    CutProgress progress;
    progress.start = progress.next = cursor.position();
    cutCells(bytes.data(), bytes.size(), true, list.cells, terminate, progress);
    return list;
}

std::string countLines(const ResultGrid& grid) {
    std::string counts;
    appendNumber(counts, grid.colCount());
    counts += kLineEnd;
    appendNumber(counts, grid.rowCount());
    counts += kLineEnd;
    return counts;
}

// The bytes of a column's block: every cell and its line end.
std::size_t columnSize(const ResultGrid& grid, int col) {
    const ResultGrid::Column column = grid.column(col);
    std::size_t size = 0;
    std::size_t readable = 0;
    for (int r = 0; r < grid.rowCount(); ++r) {
        size += column.at(r, readable).size();
    }
    return size + static_cast<std::size_t>(grid.rowCount()) * kLineEnd.size();
}

// One cell and its line end. Most cells are short: such a cell is copied as a block of a
// fixed size, which the compiler makes a few vector moves where a copy of the cell's own size
// would cost a call; the bytes copied beyond the cell are overwritten by what follows it.
inline void appendCell(ByteSink& sink, std::string_view cell, std::size_t readable) {
    constexpr std::size_t kBlock = 64;
    if (cell.size() <= kBlock && readable >= kBlock) {
        char* const out = sink.room(kBlock + kLineEnd.size());
        std::memcpy(out, cell.data(), kBlock);
        out[cell.size()] = '\r';
        out[cell.size() + 1] = '\n';
        sink.commit(cell.size() + kLineEnd.size());
    } else {
        sink.append(cell);
        sink.append(kLineEnd);
    }
}

}  // namespace

std::size_t encodedSize(const ResultGrid& grid) {
    std::size_t size = countLines(grid).size();
    for (int c = 0; c < grid.colCount(); ++c) {
        size += columnSize(grid, c);
    }
    return size;
}

void encodeResultList(const ResultGrid& grid, PlacedOutput& out) {
    // Pieces large enough that handing one on costs little, small enough that the pieces
    // being made stay in the processor's cache.
    constexpr std::size_t kPiece = 256 * 1024;
    constexpr int kSideBySide = 4;  // columns made at once, each with a piece of its own
    const int cols = grid.colCount();
    const int rows = grid.rowCount();
    const std::string counts = countLines(grid);
    out.writeAt(0, counts);
    std::size_t offset = counts.size();
    std::size_t readable = 0;
    if (cols <= kSideBySide) {
        std::vector<std::unique_ptr<PlacedSink>> sinks;
        std::vector<ResultGrid::Column> columns;
        for (int c = 0; c < cols; ++c) {
            sinks.push_back(std::make_unique<PlacedSink>(out, offset, kPiece));
            columns.push_back(grid.column(c));
            offset += columnSize(grid, c);
        }
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const std::string_view cell = columns[static_cast<std::size_t>(c)].at(r, readable);
                appendCell(*sinks[static_cast<std::size_t>(c)], cell, readable);
            }
        }
        for (const auto& sink : sinks) {
            sink->flush();
        }
        return;
    }
    PlacedSink sink(out, offset, kPiece);
    for (int c = 0; c < cols; ++c) {
        const ResultGrid::Column column = grid.column(c);
        for (int r = 0; r < rows; ++r) {
            const std::string_view cell = column.at(r, readable);
            appendCell(sink, cell, readable);
        }
    }
    sink.flush();
}

std::string encodeResultList(const ResultGrid& grid) {
    // Every piece at its place in a string of the exact size.
    class StringOutput : public PlacedOutput {
    public:
        explicit StringOutput(std::string& bytes) : bytes_(bytes) {}
        void writeAt(std::size_t offset, std::string_view piece) override {
            std::memcpy(bytes_.data() + offset, piece.data(), piece.size());
        }

    private:
        std::string& bytes_;
    };
    std::string bytes(encodedSize(grid), '\0');
    StringOutput out(bytes);
    encodeResultList(grid, out);
    return bytes;
}

ResultListLayout layoutResultList(std::string& bytes) {
    return layout(bytes, bytes.data());
}

void ResultListBuilder::arrived(char* bytes, std::size_t length) {
    // Counts further in than this are rare enough to wait for the whole list.
    constexpr std::size_t kCountsWindow = 4096;
    if (stage_ == Stage::Counts) {
        LineCursor cursor(std::string_view(bytes, length));
        std::int32_t cols = 0;
        std::int32_t rows = 0;
        bool refused = false;
        try {
            cols = cursor.readCount();
            rows = cursor.readCount();
        } catch (const ResultListError&) {
            refused = true;
        }
        if (cursor.position() >= length) {
            // The bytes so far do not tell where the counts end (nor whether a LF follows the
            // last CR).
            if (length >= kCountsWindow) {
                stage_ = Stage::Whole;
            }
            return;
        }
        // A refusal, or a byte 26 among the counts, is for layout() to decide on all the bytes.
        if (refused || findByte(bytes, kEndOfText, cursor.position()) != nullptr) {
            stage_ = Stage::Whole;
            return;
        }
        try {
            checkSize(cols, rows);
        } catch (const ResultListError&) {
            stage_ = Stage::Whole;
            return;
        }
        list_.cols = cols;
        list_.rows = rows;
        list_.cells = CellPlaces(cols, rows);
        progress_.start = progress_.next = cursor.position();
        stage_ = Stage::Cells;
    }
    if (stage_ == Stage::Cells) {
        cutCells(bytes, length, false, list_.cells, bytes, progress_);
    }
}

ResultListLayout ResultListBuilder::finish(std::string& bytes) {
    if (stage_ != Stage::Cells) {
        return layout(bytes, bytes.data());
    }
    if (bytes.size() > CellPlaces::kMaxText) {
        tooLargeText(bytes.size());
    }
    cutCells(bytes.data(), bytes.size(), true, list_.cells, bytes.data(), progress_);
    return std::move(list_);
}

ResultListCells decodeResultList(std::string_view bytes) {
    const ResultListLayout cells = layout(bytes, nullptr);
    ResultListCells list;
    list.cols = cells.cols;
    list.rows = cells.rows;
    list.cellsByColumn.reserve(static_cast<std::size_t>(cells.cols) *
                               static_cast<std::size_t>(cells.rows));
    for (int c = 0; c < cells.cols; ++c) {
        for (int r = 0; r < cells.rows; ++r) {
            const CellSpan cell = cells.cells.at(c, r);
            list.cellsByColumn.emplace_back(bytes.substr(cell.offset, cell.size));
        }
    }
    return list;
}

}  // namespace skimora
