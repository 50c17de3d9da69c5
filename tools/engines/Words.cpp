/*
 * Cuts text into lowered words for indexing and offers case-blind substring search. indexWords
 * gathers bytes into a run and hands each finished run to keep, while containsNoCase lowers both
 * sides whole and leaves plurals alone.
 */
#include "Words.h"

#include <algorithm>

namespace skimora::engines {

namespace {

bool isWordByte(unsigned char c) {
    // The caller casts to unsigned char; as a signed char, a UTF-8 byte would be negative and fail
    // the 0x80 test.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

void keep(std::vector<std::string>& words, std::string& word) {
    // Length is in bytes: "news" becomes "new", but "dns" and "class" stay whole.
    if (word.size() > 3 && word.back() == 's' && word[word.size() - 2] != 's') {
        word.pop_back();
    }
    words.push_back(std::move(word));
    // A moved-from string has unspecified contents, so it is emptied before the next run starts.
    word.clear();
}

}  // namespace

std::vector<std::string> indexWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (isWordByte(static_cast<unsigned char>(c))) {
            word.push_back(lower(c));
        } else if (!word.empty()) {
            keep(words, word);
        }
    }
    // A text that ends inside a word has no separator after it to flush the run.
    if (!word.empty()) {
        keep(words, word);
    }
    return words;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

bool containsNoCase(std::string_view text, std::string_view needle) {
    return lowerAscii(text).find(lowerAscii(needle)) != std::string::npos;
}

}  // namespace skimora::engines
