// skimora-fill-completion SHELL TEMPLATE OUTPUT: writes one of skimora-cli's shell completion
// files from its template, with the engines' names and the formats of the program's own
// tables. The build runs it; it is not installed.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

#include "CompletionWords.h"

int main(int argc, char** argv) {
    using namespace skimora::cli;
    const std::optional<Shell> shell = argc == 4 ? shellNamed(argv[1]) : std::nullopt;
    if (!shell) {
        std::fputs("usage: skimora-fill-completion bash|zsh|fish TEMPLATE OUTPUT\n", stderr);
        return 2;
    }
    try {
        std::ifstream in(argv[2], std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            throw std::runtime_error(std::string("cannot read ") + argv[2]);
        }
        const std::string filled = filledCompletion(text, *shell, tableWords());
        std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
        out << filled;
        out.close();
        if (!out) {
            std::remove(argv[3]);
            throw std::runtime_error(std::string("cannot write ") + argv[3]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skimora-fill-completion: %s\n", e.what());
        return 1;
    }
    return 0;
}
