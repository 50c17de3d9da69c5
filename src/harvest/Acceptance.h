#pragma once

#include <string>
#include <string_view>

#include "EngineId.h"
#include "Harvest.h"

namespace skimora {

// True when the address may join the result list now: not yet accepted in this run, room
// left, at least 8 characters, and "HTTP" somewhere in it in any letter case.
bool addUrl(const HarvestState& state, std::string_view address);

// The title without the tags <B>, </B>, <P>, <LI>, <UL> and </UL>, in any letter case, written
// into `filtered`: a reader that filters every hit's title reuses one buffer.
void filterTitle(std::string_view title, std::string& filtered);

// The one way a row enters the grid: admitted by addUrl, written into the empty last row,
// counted for the engine and remembered for the duplicate test.
void acceptHit(Harvest& h, EngineId engine, std::string_view title, std::string_view address);

// Sets the count label to the number of data rows.
void refreshCount(Harvest& h);

}  // namespace skimora
