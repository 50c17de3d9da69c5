#include "ResultListFormat.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

#include "ResultListError.h"

namespace skimora {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kEndOfText = 26;  // Ctrl-Z: the text ends here, as at the end of the file
constexpr std::size_t kMaxCountWord = 32;

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// A decimal whole number with an optional sign that fits 32 bits; nothing else.
std::int32_t toCount(std::string_view word) {
    bool negative = false;
    if (word.front() == '+' || word.front() == '-') {
        negative = word.front() == '-';
        word.remove_prefix(1);
    }
    // Unsigned: from_chars takes no sign of its own, so "+-1" is no number.
    std::uint32_t magnitude = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude);
    const std::uint32_t most =
        std::uint32_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size() || magnitude > most) {
        throw ResultListError(std::string(kInvalidNumber));
    }
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

// Moves through a text line by line. A line ends at CR, and one LF right behind that CR
// belongs to the line end. A LF without a CR before it ends the line as well, so a file whose
// line ends were turned into bare LFs still reads line by line; the writer never makes one.
class LineReader {
public:
    explicit LineReader(std::string_view text)
        : text_(text), cr_(find('\r', 0)), lf_(find('\n', 0)) {}

    bool atEnd() const { return pos_ >= text_.size(); }

    // Where the text up to the next line end stands; the line end is consumed.
    CellPlaces::Place readLine() {
        const std::size_t start = pos_;
        const std::size_t end = nextLineEnd(start);
        pos_ = end;
        if (pos_ < text_.size() && text_[pos_++] == '\r' && pos_ < text_.size() &&
            text_[pos_] == '\n') {
            ++pos_;
        }
        return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start)};
    }

    // A count: blanks and line ends skipped, then a word of at most 32 characters up to the
    // next blank, then the rest of its line. The end of the text reads as 0.
    std::int32_t readCount() {
        while (!atEnd() && isBlank(text_[pos_])) {
            ++pos_;
        }
        if (atEnd()) {
            return 0;
        }
        const std::size_t start = pos_;
        while (!atEnd() && pos_ - start < kMaxCountWord && !isBlank(text_[pos_])) {
            ++pos_;
        }
        const std::string_view word = text_.substr(start, pos_ - start);
        readLine();
        return toCount(word);
    }

private:
    // The first `byte` from `from` on, or the text's end.
    std::size_t find(char byte, std::size_t from) const {
        if (from >= text_.size()) {
            return text_.size();
        }
        const void* at = std::memchr(text_.data() + from, byte, text_.size() - from);
        return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text_.data())
                  : text_.size();
    }

    // The first CR or LF from `from` on (which only grows), or the text's end. The next CR and
    // the next LF found are kept until they are passed, so memchr looks at every byte once for
    // each, whatever the file's line ends: a file of lone CRs has no LF to find line by line.
    std::size_t nextLineEnd(std::size_t from) {
        if (cr_ < from) {
            cr_ = find('\r', from);
        }
        if (lf_ < from) {
            lf_ = find('\n', from);
        }
        return std::min(cr_, lf_);
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t cr_;  // the next CR at or behind the last line start, or the end
    std::size_t lf_;  // the same for LF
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

// The cells of a list from its bytes; with `terminate` (the bytes, writable) the line end
// behind every non-empty cell becomes a NUL.
ResultListLayout layout(std::string_view bytes, char* terminate) {
    if (bytes.size() > CellPlaces::kMaxText) {
        throw ResultListError("Result list too large: " + std::to_string(bytes.size() >> 20) +
                              " MiB");
    }
    LineReader text(bytes.substr(0, bytes.find(kEndOfText)));
    const std::int32_t cols = text.readCount();
    const std::int32_t rows = text.readCount();
    checkSize(cols, rows);
    ResultListLayout list{cols, rows, CellPlaces(cols, rows)};
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) {
            if (text.atEnd()) {
                return list;  // every cell that no line reaches stays empty
            }
            const CellPlaces::Place line = text.readLine();
            if (line.size > 0) {
                list.cells.at(c, r) = line;
                if (terminate != nullptr) {
                    terminate[line.offset + line.size] = '\0';
                }
            }
        }
    }
    return list;
}

}  // namespace

std::string encodeResultList(const ResultGrid& grid) {
    std::size_t size = 0;
    for (int c = 0; c < grid.colCount(); ++c) {
        for (int r = 0; r < grid.rowCount(); ++r) {
            size += grid.cell(c, r).size() + kLineEnd.size();
        }
    }
    std::string bytes;
    bytes.reserve(size + 32);  // and the two counts
    bytes += std::to_string(grid.colCount());
    bytes += kLineEnd;
    bytes += std::to_string(grid.rowCount());
    bytes += kLineEnd;
    for (int c = 0; c < grid.colCount(); ++c) {
        for (int r = 0; r < grid.rowCount(); ++r) {
            bytes += grid.cell(c, r);
            bytes += kLineEnd;
        }
    }
    return bytes;
}

ResultListCells decodeResultList(std::string_view bytes) {
    const ResultListLayout places = layout(bytes, nullptr);
    ResultListCells list;
    list.cols = places.cols;
    list.rows = places.rows;
    list.cellsByColumn.reserve(static_cast<std::size_t>(places.cols) *
                               static_cast<std::size_t>(places.rows));
    for (int c = 0; c < places.cols; ++c) {
        for (int r = 0; r < places.rows; ++r) {
            const CellPlaces::Place& cell = places.cells.at(c, r);
            list.cellsByColumn.emplace_back(bytes.substr(cell.offset, cell.size));
        }
    }
    return list;
}

ResultListLayout layoutResultList(std::string& bytes) {
    return layout(bytes, bytes.data());
}

}  // namespace skimora
