#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skimora::cli {

// The shells skimora-cli's completion is written for.
enum class Shell { Bash, Zsh, Fish };

// "bash", "zsh" or "fish"; none for another name.
std::optional<Shell> shellNamed(std::string_view name);

// The words the shell completion offers, as the program's tables hold them.
struct CompletionWords {
    std::vector<std::string> engines;  // the engines' names in lower case (any case is taken)
    std::vector<std::string> formats;  // every format, as --format takes it
    std::vector<std::string> showFormats;
};

// From the engine table and the output formats' table.
CompletionWords tableWords();

// The words as the shell reads them in its source, each quoted as one word (a name with a
// blank, a quote or a backslash stays one), blanks between them.
std::string shellWords(Shell shell, const std::vector<std::string>& words);

// A completion file from its template: each @SKIMORA_CLI_ENGINES@, @SKIMORA_CLI_FORMATS@ and
// @SKIMORA_CLI_SHOW_FORMATS@ replaced by its list's words for the shell. Throws
// std::runtime_error for any other @SKIMORA_...@ name, which would otherwise stay in the file.
std::string filledCompletion(std::string_view text, Shell shell, const CompletionWords& words);

}  // namespace skimora::cli
