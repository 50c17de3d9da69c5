#include "ProfileText.h"

#include <algorithm>

#include "TextCuts.h"

namespace skimora {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view blanksTrimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return upperAscii(x) == upperAscii(y); });
}

// The name of a "[name]" line; false for any other line.
bool sectionName(std::string_view line, std::string_view& name) {
    const std::string_view t = blanksTrimmed(line);
    if (t.size() < 2 || t.front() != '[') {
        return false;
    }
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos) {
        return false;
    }
    name = blanksTrimmed(t.substr(1, close - 1));
    return true;
}

// The key of a "key=value" line; false for comments and lines without "=".
bool keyName(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view t = blanksTrimmed(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') {
        return false;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        return false;
    }
    key = blanksTrimmed(t.substr(0, eq));
    value = blanksTrimmed(t.substr(eq + 1));
    return !key.empty();
}

// The text without its byte-order mark.
std::string_view body(std::string_view text) {
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark
               ? text.substr(kByteOrderMark.size())
               : text;
}

// Calls each(line, ending) for every line of the text; the last line's ending may be empty.
template <typename Each>
void forEachLine(std::string_view text, Each each) {
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            each(text, std::string_view());
            return;
        }
        const std::size_t endSize = text.substr(end, 2) == "\r\n" ? 2 : 1;
        if (!each(text.substr(0, end), text.substr(end, endSize))) {
            return;
        }
        text.remove_prefix(end + endSize);
    }
}

// The rewrite, line by line (see rewriteProfile).
class ProfileRewrite {
public:
    ProfileRewrite(std::string_view section,
                   const std::vector<std::pair<std::string, std::string>>& values,
                   std::string_view eol)
        : section_(section), values_(values), written_(values.size(), false), eol_(eol) {}

    void line(std::string_view text, std::string_view ending) {
        std::string_view name;
        std::string_view value;
        if (sectionName(text, name)) {
            if (inSection_) {
                addMissingKeys();
            }
            inSection_ = !sectionSeen_ && sameName(name, section_);
            sectionSeen_ = sectionSeen_ || inSection_;
        } else if (inSection_ && blanksTrimmed(text).empty()) {
            heldBlanks_.append(text).append(ending);
            return;
        } else if (inSection_ && keyName(text, name, value)) {
            for (std::size_t i = 0; i < values_.size(); ++i) {
                if (!written_[i] && sameName(name, values_[i].first)) {
                    written_[i] = true;
                    // The key keeps its spelling and what stood before "="; the value is ours.
                    put(std::string(text.substr(0, text.find('=') + 1)) + values_[i].second,
                        ending);
                    return;
                }
            }
        }
        put(text, ending);
    }

    std::string finish() {
        if (inSection_) {
            addMissingKeys();
        }
        if (!sectionSeen_) {
            endLastLine();
            out_ += heldBlanks_;
            heldBlanks_.clear();
            out_.append("[").append(section_).append("]").append(eol_);
            addMissingKeys();
        }
        out_ += heldBlanks_;
        return std::move(out_);
    }

    void start(std::string_view bytes) { out_ += bytes; }

private:
    void put(std::string_view text, std::string_view ending) {
        out_ += heldBlanks_;
        heldBlanks_.clear();
        out_.append(text).append(ending);
        endsOpen_ = ending.empty();
    }

    void addMissingKeys() {
        for (std::size_t i = 0; i < values_.size(); ++i) {
            if (!written_[i]) {
                endLastLine();
                written_[i] = true;
                out_.append(values_[i].first).append("=").append(values_[i].second).append(eol_);
            }
        }
        out_ += heldBlanks_;
        heldBlanks_.clear();
    }

    // A last line without a line end gets one only when something is added behind it.
    void endLastLine() {
        if (endsOpen_) {
            out_ += eol_;
            endsOpen_ = false;
        }
    }

    std::string_view section_;
    const std::vector<std::pair<std::string, std::string>>& values_;
    std::vector<bool> written_;
    std::string_view eol_;
    std::string out_;
    std::string heldBlanks_;  // blank lines at the section's end, kept behind added keys
    bool inSection_ = false;
    bool sectionSeen_ = false;
    bool endsOpen_ = false;  // the last line written has no line end
};

}  // namespace

std::string profileValue(std::string_view text, std::string_view section, std::string_view key) {
    bool inSection = false;
    bool seen = false;
    std::string found;
    forEachLine(body(text), [&](std::string_view line, std::string_view) {
        std::string_view name;
        std::string_view value;
        if (sectionName(line, name)) {
            if (inSection) {
                return false;  // only the first section of that name counts
            }
            inSection = !seen && sameName(name, section);
            seen = seen || inSection;
        } else if (inSection && keyName(line, name, value) && sameName(name, key)) {
            found = value;
            return false;
        }
        return true;
    });
    return found;
}

std::string rewriteProfile(std::string_view text, std::string_view section,
                           const std::vector<std::pair<std::string, std::string>>& values) {
    const std::string_view lines = body(text);
    // The file's own line end: that of its first line.
    std::string_view eol = "\n";
    if (const std::size_t end = lines.find_first_of("\r\n"); end != std::string_view::npos) {
        eol = lines.substr(end, 2) == "\r\n" ? "\r\n" : lines.substr(end, 1);
    }
    ProfileRewrite rewrite(section, values, eol);
    rewrite.start(text.substr(0, text.size() - lines.size()));
    forEachLine(lines, [&](std::string_view line, std::string_view ending) {
        rewrite.line(line, ending);
        return true;
    });
    return rewrite.finish();
}

}  // namespace skimora
