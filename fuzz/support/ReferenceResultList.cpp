#include "ReferenceResultList.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "ResultListError.h"

namespace skimora::fuzz {

namespace {

struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;  // the line end's first character, or the text's end
};

// CR ends a line and takes one LF right behind it along; a LF alone ends a line too. A text
// that ends inside a line has that line last; one that ends right after a line end has no
// empty line behind it.
std::vector<Line> splitLines(std::string_view text) {
    enum class State { InLine, AfterCr };
    std::vector<Line> lines;
    State state = State::InLine;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (state == State::AfterCr) {
            state = State::InLine;
            if (c == '\n') {
                begin = i + 1;  // the CR's line end, already counted
                continue;
            }
        }
        if (c == '\r' || c == '\n') {
            lines.push_back({begin, i});
            begin = i + 1;
            state = c == '\r' ? State::AfterCr : State::InLine;
        }
    }
    if (begin < text.size()) {
        lines.push_back({begin, text.size()});
    }
    return lines;
}

bool blank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// A count word: an optional sign and decimal digits, worth a signed 32-bit number.
std::int32_t countOf(const std::string& word) {
    std::size_t digitsFrom = word[0] == '+' || word[0] == '-' ? 1 : 0;
    const bool minus = word[0] == '-';
    if (digitsFrom == word.size()) {
        throw ResultListError("Invalid numeric input");
    }
    for (std::size_t i = digitsFrom; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') {
            throw ResultListError("Invalid numeric input");
        }
    }
    while (digitsFrom + 1 < word.size() && word[digitsFrom] == '0') {
        ++digitsFrom;  // leading zeros
    }
    const std::string digits = word.substr(digitsFrom);
    if (digits.size() > 10) {
        throw ResultListError("Invalid numeric input");
    }
    const long long magnitude = std::stoll(digits);
    const long long value = minus ? -magnitude : magnitude;
    if (value < -2147483648LL || value > 2147483647LL) {
        throw ResultListError("Invalid numeric input");
    }
    return static_cast<std::int32_t>(value);
}

// Takes the counts from the lines, from `next` on: blanks and whole lines skipped up to the
// first other character, the word from there (at most 32 characters, up to a blank or the
// line's end), and the rest of that line with it. No such character left: 0.
class CountScanner {
public:
    CountScanner(std::string_view text, const std::vector<Line>& lines)
        : text_(text), lines_(lines) {}

    std::int32_t next() {
        for (; line_ < lines_.size(); ++line_) {
            const Line l = lines_[line_];
            std::size_t at = l.begin;
            while (at < l.end && blank(text_[at])) {
                ++at;
            }
            if (at == l.end) {
                continue;
            }
            std::string word;
            while (at < l.end && !blank(text_[at]) && word.size() < 32) {
                word += text_[at++];
            }
            ++line_;
            return countOf(word);
        }
        return 0;
    }

    // The first line that is no count's.
    std::size_t linesTaken() const { return line_; }

private:
    std::string_view text_;
    const std::vector<Line>& lines_;
    std::size_t line_ = 0;
};

void checkCounts(std::int32_t cols, std::int32_t rows) {
    if (cols < 0 || rows < 0) {
        std::ostringstream m;
        m << "Invalid result list: " << cols << " columns, " << rows << " rows";
        throw ResultListError(m.str());
    }
    if (cols > kMaxListColumns || rows > kMaxListRows ||
        static_cast<std::int64_t>(cols) * rows > kMaxListCells) {
        std::ostringstream m;
        m << "Result list too large: " << cols << " columns, " << rows << " rows (at most "
          << kMaxListColumns << " columns, " << kMaxListRows << " rows and " << kMaxListCells
          << " cells)";
        throw ResultListError(m.str());
    }
}

// The text, its lines and its counts, checked.
struct Reading {
    std::string_view text;
    std::vector<Line> lines;
    std::int32_t cols = 0;
    std::int32_t rows = 0;
    std::size_t firstCell = 0;  // the line of the first cell
};

Reading readCounts(std::string_view bytes) {
    Reading r;
    r.text = bytes;
    for (std::size_t i = 0; i < r.text.size(); ++i) {
        if (r.text[i] == 26) {
            r.text = r.text.substr(0, i);
            break;
        }
    }
    r.lines = splitLines(r.text);
    CountScanner counts(r.text, r.lines);
    r.cols = counts.next();
    r.rows = counts.next();
    checkCounts(r.cols, r.rows);
    r.firstCell = counts.linesTaken();
    return r;
}

}  // namespace

ResultListCells referenceDecode(std::string_view bytes) {
    const Reading r = readCounts(bytes);
    ResultListCells list;
    list.cols = r.cols;
    list.rows = r.rows;
    const std::size_t cells = static_cast<std::size_t>(r.cols) * r.rows;
    for (std::size_t i = 0, l = r.firstCell; i < cells; ++i, ++l) {
        list.cellsByColumn.push_back(
            l < r.lines.size()
                ? std::string(r.text.substr(r.lines[l].begin, r.lines[l].end - r.lines[l].begin))
                : std::string());
    }
    return list;
}

ReferenceCounts referenceCounts(std::string_view bytes) {
    const Reading r = readCounts(bytes);
    return {r.cols, r.rows};
}

}  // namespace skimora::fuzz
