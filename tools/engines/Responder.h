#pragma once

#include <string>
#include <string_view>

#include "Corpus.h"

namespace skimora::engines {

// The whole answer, status line to the end of the page, to one request head (the bytes up to
// and including its empty line). The engine is chosen by the host of an absolute target
// ("GET http://host/path HTTP/1.0", as a proxy is asked) or else by the Host header.
std::string answerRequest(const Corpus& corpus, std::string_view head);

// A complete answer with a short page saying what went wrong.
std::string errorAnswer(int status, std::string_view reason, std::string_view detail);

}  // namespace skimora::engines
