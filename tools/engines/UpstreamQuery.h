#pragma once

#include <QUrl>
#include <string>
#include <string_view>

#include "EngineRequest.h"

namespace skimora::engines {

// The page of the instance's results a slot's request stands for: the slot's offset counted
// in the slot's own page step, from 1.
int upstreamPageNumber(const EngineRequest& asked);

// The query words as the slot's request carries them (spaced, plus-joined or the advanced
// text as typed), without the blanks around them.
std::string upstreamQueryText(const EngineRequest& asked);

// The instance's JSON search for one slot's request: BASE/search?q=…&format=json&engines=NAME
// &pageno=N, and nothing else.
QUrl upstreamSearchUrl(const QUrl& base, std::string_view engine, const EngineRequest& asked);

}  // namespace skimora::engines
