/*
 * Fills the shell completion templates with the names of engines and output formats. tableWords
 * collects them from the program's tables, and filledCompletion puts each list in place of its
 * mark, quoted for the shell by shellWords.
 */
#include "CompletionWords.h"

#include <stdexcept>

#include "EngineTable.h"
#include "OutputFormats.h"

namespace skimora::cli {

namespace {

// Changes A to Z alone, whatever the locale, and leaves the bytes of other characters as they are.
std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Inside single quotes bash and zsh take every byte as it is but the quote itself, which
// closes them: it is written as '\'' (close, an escaped quote, open again). fish's single
// quotes take \' and \\ as escapes.
std::string quoted(Shell shell, std::string_view word) {
    // The word it's becomes 'it'\''s' for bash and zsh, and 'it\'s' for fish.
    std::string out = "'";
    for (const char c : word) {
        if (c == '\'') {
            out += shell == Shell::Fish ? "\\'" : "'\\''";
        } else if (c == '\\' && shell == Shell::Fish) {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// The search goes by this common beginning and not by the full names, so that a misspelt name is
// found and refused as well.
constexpr std::string_view kMark = "@SKIMORA_";

}  // namespace

std::optional<Shell> shellNamed(std::string_view name) {
    if (name == "bash") {
        return Shell::Bash;
    }
    if (name == "zsh") {
        return Shell::Zsh;
    }
    if (name == "fish") {
        return Shell::Fish;
    }
    return std::nullopt;
}

CompletionWords tableWords() {
    CompletionWords words;
    for (const EngineRow& engine : kEngineTable) {
        words.engines.push_back(lowerAscii(engine.gridName));
    }
    for (const OutputFormat& f : outputFormats()) {
        words.formats.emplace_back(f.name);
        if (f.show) {
            words.showFormats.emplace_back(f.name);
        }
    }
    return words;
}

std::string shellWords(Shell shell, const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) {
        if (!out.empty()) {
            out += ' ';
        }
        out += quoted(shell, word);
    }
    return out;
}

std::string filledCompletion(std::string_view text, Shell shell, const CompletionWords& words) {
    const std::pair<std::string_view, const std::vector<std::string>*> lists[] = {
        {"@SKIMORA_CLI_ENGINES@", &words.engines},
        {"@SKIMORA_CLI_FORMATS@", &words.formats},
        {"@SKIMORA_CLI_SHOW_FORMATS@", &words.showFormats},
    };
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(kMark, from)) != std::string_view::npos;) {
        out.append(text.substr(from, at - from));
        // Starts after the mark's beginning, whose own "@" would otherwise be taken for the
        // closing one.
        const std::size_t end = text.find('@', at + kMark.size());
        // Without a closing "@" the name is the whole rest of the text, which matches no list and
        // so ends in the exception; that is also why the message shows at most 64 characters.
        const std::string_view name =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at + 1);
        const auto* list = [&]() -> const std::vector<std::string>* {
            for (const auto& [mark, words] : lists) {
                if (name == mark) {
                    return words;
                }
            }
            return nullptr;
        }();
        if (list == nullptr) {
            throw std::runtime_error("unknown name in the completion template: " +
                                     std::string(name.substr(0, 64)));
        }
        out += shellWords(shell, *list);
        // Goes on behind the closing "@" in the template, so the words put in are not searched for
        // marks.
        from = at + name.size();
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace skimora::cli
