#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skimora {

// The settings file is a profile as people edit it by hand: "[Section]" lines, "key=value"
// lines and anything else (comments, blank lines, stray text) kept as it stands. Section and
// key names compare without regard to ASCII letter case, the first matching section and the
// first matching key in it count, and a value is the text after the first "=" up to the line
// end with blanks and tabs trimmed from both ends, taken literally (no quotes, lists or
// escapes).

// The value of `key` in `section`, or "" where either is missing.
std::string profileValue(std::string_view text, std::string_view section, std::string_view key);

// Rewrites a profile that arrives in pieces, setting each key of `values` in `section` and
// leaving every other line as it was: a key that is there keeps its line's place and its
// spelling, a key that is missing is added at the end of the section, and a missing section is
// added at the end of the file. Lines longer than kLongLine are passed on unread.
class ProfileRewriter {
public:
    static constexpr std::size_t kLongLine = 64 * 1024;
    using Sink = std::function<void(std::string_view)>;

    ProfileRewriter(std::string section, std::vector<std::pair<std::string, std::string>> values,
                    Sink sink);

    void feed(std::string_view bytes);
    void finish();

private:
    void line(std::string_view text, std::string_view ending);
    void addMissingKeys();
    void endLastLine();

    std::string section_;
    std::vector<std::pair<std::string, std::string>> values_;
    std::vector<bool> written_;
    Sink sink_;
    std::string pending_;     // the start of a line whose end has not come yet
    std::string heldBlanks_;  // blank lines at the section's end, kept behind added keys
    bool passing_ = false;    // inside a long line, passed on as it comes
    bool inSection_ = false;
    bool sectionSeen_ = false;
    bool endsOpen_ = false;  // the last line written has no line end
    std::string eol_ = "\n";
    bool eolKnown_ = false;
};

}  // namespace skimora
