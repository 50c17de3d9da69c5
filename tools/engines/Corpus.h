#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace skimora::engines {

// One page the engines know: what its hit shows, and its words as the engines index them.
struct CorpusPage {
    std::string title;
    std::string address;  // as the result pages list it: always http://
    std::string description;
    std::vector<std::string> titleWords;
    std::vector<std::string> textWords;
};

// The pages every engine draws on. Read from tab-separated lines
// "title<TAB>address<TAB>description"; empty lines and lines starting with "#" are comments.
class Corpus {
public:
    // Lines that cannot stand on a result page are left out and counted: too few fields, an
    // address that is not a plain http or https address, a repeated address, or a text that
    // carries one of the engines' page markers.
    static Corpus parse(std::string_view tsv);

    const std::vector<CorpusPage>& pages() const { return pages_; }
    std::size_t skipped() const { return skipped_; }

    void add(std::string_view title, std::string_view address, std::string_view description);

private:
    std::vector<CorpusPage> pages_;
    std::unordered_set<std::string> seen_;  // address keys
    std::size_t skipped_ = 0;
};

// The address as the result pages list it, or "" when it cannot be listed. The readers take
// only http:// anchors, so an https address is listed as http (its site sends the browser on);
// a '%' is refused because one reader drops such hits, and quotes, angle brackets, blanks and
// control characters would break the hit line.
std::string listedAddress(std::string_view address);

// True when the text holds one of the fixed texts the readers steer by.
bool carriesPageMarker(std::string_view text);

}  // namespace skimora::engines
