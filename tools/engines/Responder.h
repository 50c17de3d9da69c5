#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Corpus.h"
#include "EngineRequest.h"

namespace skimora::engines {

// The whole answer, status line to the end of the page, to one request head (the bytes up to
// and including its empty line). The engine is chosen by the host of an absolute target
// ("GET http://host/path HTTP/1.0", as a proxy is asked) or else by the Host header.
std::string answerRequest(const Corpus& corpus, std::string_view head);

// What a request head asks for: one engine's result page, or else the whole error answer it
// gets (a request that is not GET, names no engine, or asks for no result page).
struct AskedPage {
    std::optional<EngineRequest> request;
    std::string refusal;  // when there is no request
};
AskedPage readAskedPage(std::string_view head);

// The whole answer that carries a result page.
std::string pageAnswer(const std::string& page);

// A complete answer with a short page saying what went wrong.
std::string errorAnswer(int status, std::string_view reason, std::string_view detail);

}  // namespace skimora::engines
