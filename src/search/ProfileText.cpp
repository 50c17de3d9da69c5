/*
 * Looks up one value in a profile held whole in memory, or copies a profile piece by piece to a
 * sink while setting some values in it. Both paths sort lines with the same helpers, which hand
 * back views into the text they are given. The rewriter takes its pieces in order through feed(),
 * then needs finish(): feed() cuts them into lines, line() decides what goes out, and finish()
 * deals with a last line that has no end and adds what is still missing.
 */
#include "ProfileText.h"

namespace skimora {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The '\r' goes from the back only: profileValue() splits at '\n' alone, so a CR LF line still
// carries it there.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The name of a "[name]" line; false for any other line.
bool sectionName(std::string_view line, std::string_view& name) {
    const std::string_view t = trimmed(line);
    if (t.size() < 2 || t.front() != '[') {
        return false;
    }
    const std::size_t close = t.find(']');
    if (close == std::string_view::npos) {
        return false;
    }
    // Text behind the first "]" is ignored: "[ Search ] x" gives "Search", and "[]" gives an empty
    // name.
    name = trimmed(t.substr(1, close - 1));
    return true;
}

// The key of a "key=value" line; false for comments and lines without "=".
bool keyName(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view t = trimmed(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') {
        return false;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        return false;
    }
    key = trimmed(t.substr(0, eq));
    value = trimmed(t.substr(eq + 1));
    // For "=x" the answer is false although key and value have been set by then, so callers may
    // use them only on true.
    return !key.empty();
}

}  // namespace

std::string profileValue(std::string_view text, std::string_view section, std::string_view key) {
    bool inSection = false;
    bool seen = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // On a last line without '\n', end is npos and end + 1 would wrap to 0, leaving text
        // unchanged and the loop endless.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::string_view name;
        std::string_view value;
        if (sectionName(line, name)) {
            if (inSection) {
                break;  // only the first section of that name counts
            }
            inSection = !seen && sameName(name, section);
            seen = seen || inSection;
        } else if (inSection && keyName(line, name, value) && sameName(name, key)) {
            return std::string(value);
        }
    }
    return {};
}

ProfileRewriter::ProfileRewriter(std::string section,
                                 std::vector<std::pair<std::string, std::string>> values, Sink sink)
    : section_(std::move(section)),
      values_(std::move(values)),
      written_(values_.size(), false),
      sink_(std::move(sink)) {}

void ProfileRewriter::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        if (passing_) {
            // The rest of a long line goes out as it comes.
            const std::size_t n = end == std::string_view::npos ? bytes.size() : end + 1;
            sink_(bytes.substr(0, n));
            endsOpen_ = end == std::string_view::npos;
            passing_ = endsOpen_;
            bytes.remove_prefix(n);
            continue;
        }
        if (end == std::string_view::npos) {
            pending_.append(bytes);
            // Tested only when a piece brings no line end, so the buffer holds at most the limit
            // plus one piece. A long line whose end has come is caught by the size test in line().
            if (pending_.size() > kLongLine) {
                // Too long to be a line of ours: pass it on unread.
                if (!heldBlanks_.empty()) {
                    sink_(heldBlanks_);
                    heldBlanks_.clear();
                }
                sink_(pending_);
                pending_.clear();
                passing_ = true;
                endsOpen_ = true;
            }
            return;
        }
        std::string_view text = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (!pending_.empty()) {
            pending_.append(text);
            const std::string whole = std::move(pending_);
            pending_.clear();
            // Looked for in the joined line, since the pair can be split: after "a=1\r" and then
            // "\n", the '\r' sits in the buffered part.
            const bool cr = !whole.empty() && whole.back() == '\r';
            line(std::string_view(whole).substr(0, whole.size() - cr), cr ? "\r\n" : "\n");
        } else {
            const bool cr = !text.empty() && text.back() == '\r';
            line(text.substr(0, text.size() - cr), cr ? "\r\n" : "\n");
        }
    }
}

void ProfileRewriter::line(std::string_view text, std::string_view ending) {
    // The first line end seen is used for added lines. The empty ending of an unended last line
    // must not replace the default.
    if (!eolKnown_ && !ending.empty()) {
        eolKnown_ = true;
        eol_ = std::string(ending);
    }
    std::string_view name;
    std::string_view value;
    if (text.size() > kLongLine) {
        // Too long to be a line of ours, however it starts.
    } else if (sectionName(text, name)) {
        // The next header closes our section, so missing keys must go out before it does.
        if (inSection_) {
            addMissingKeys();
        }
        inSection_ = !sectionSeen_ && sameName(name, section_);
        sectionSeen_ = sectionSeen_ || inSection_;
    } else if (inSection_ && trimmed(text).empty()) {
        // Whether these blanks end the section is not known yet. For "a=1", a blank line and
        // "[B]", a missing b=2 goes between "a=1" and the blank line.
        heldBlanks_.append(text).append(ending);
        return;
    } else if (inSection_ && keyName(text, name, value)) {
        for (std::size_t i = 0; i < values_.size(); ++i) {
            if (!written_[i] && sameName(name, values_[i].first)) {
                written_[i] = true;
                // The key keeps its spelling and what stood before "="; the value is ours.
                const std::size_t eq = text.find('=');
                sink_(heldBlanks_);
                heldBlanks_.clear();
                // Blanks after "=" go with the old value: "  Port = 80" set to 8080 becomes "
                // Port =8080".
                sink_(text.substr(0, eq + 1));
                sink_(values_[i].second);
                sink_(ending);
                endsOpen_ = ending.empty();
                return;
            }
        }
    }
    sink_(heldBlanks_);
    heldBlanks_.clear();
    sink_(text);
    sink_(ending);
    endsOpen_ = ending.empty();
}

void ProfileRewriter::addMissingKeys() {
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (!written_[i]) {
            endLastLine();
            written_[i] = true;
            // The joined text is a temporary, so the sink must use or copy the view before it
            // returns.
            sink_(values_[i].first + '=' + values_[i].second + eol_);
        }
    }
    sink_(heldBlanks_);
    heldBlanks_.clear();
}

void ProfileRewriter::endLastLine() {
    if (endsOpen_) {
        sink_(eol_);
        endsOpen_ = false;
    }
}

void ProfileRewriter::finish() {
    if (!pending_.empty()) {
        // A last line without a line end is read like any other; it gets one only when
        // something is added behind it.
        const std::string last = std::move(pending_);
        pending_.clear();
        // Must come before the section tests below, as this line may itself open the section: an
        // unended "[S]" first gets its line end, then the keys.
        line(last, {});
    }
    if (inSection_) {
        addMissingKeys();
        inSection_ = false;
    }
    if (!sectionSeen_) {
        sectionSeen_ = true;
        endLastLine();
        sink_(heldBlanks_);
        heldBlanks_.clear();
        sink_("[" + section_ + "]" + eol_);
        // line() marks keys as written only inside the section, so here every value is still due:
        // empty input gives the header and all keys.
        addMissingKeys();
    }
}

}  // namespace skimora
