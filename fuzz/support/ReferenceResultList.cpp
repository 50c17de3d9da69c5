#include "ReferenceResultList.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "ResultListError.h"

namespace skimora::fuzz {

namespace {

constexpr char kEndOfText = 26;  // Ctrl-Z: the text ends here, as at the end of the file
constexpr std::size_t kMaxCountWord = 32;

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// memchr that also takes an empty range, whose pointer may be null.
const char* findByte(const char* begin, char byte, std::size_t n) {
    return n == 0 ? nullptr : static_cast<const char*>(std::memchr(begin, byte, n));
}

// Moves through the bytes line by line. A line ends at CR, and one LF right behind that CR
// belongs to the line end. A LF without a CR before it ends the line as well, so a file whose
// line ends were turned into bare LFs still reads line by line; the writer never makes one.
class LineCursor {
public:
    explicit LineCursor(std::string_view bytes) : bytes_(bytes) {}

    bool atEnd() const { return pos_ >= bytes_.size(); }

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

}  // namespace

ResultListCells referenceDecode(std::string_view bytes) {
    if (const char* eot = findByte(bytes.data(), kEndOfText, bytes.size())) {
        bytes = bytes.substr(0, static_cast<std::size_t>(eot - bytes.data()));
    }
    LineCursor cursor(bytes);
    ResultListCells list;
    list.cols = cursor.readCount();
    list.rows = cursor.readCount();
    checkSize(list.cols, list.rows);
    list.cellsByColumn.resize(static_cast<std::size_t>(list.cols) *
                              static_cast<std::size_t>(list.rows));
    for (std::string& cell : list.cellsByColumn) {
        if (cursor.atEnd()) {
            break;
        }
        cell = cursor.readLine();
    }
    return list;
}

}  // namespace skimora::fuzz
