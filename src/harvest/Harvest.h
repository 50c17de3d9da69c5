#pragma once

#include <string>

#include "EngineId.h"
#include "HarvestState.h"
#include "ResultGrid.h"

namespace skimora {

// What the page readers show in the window besides the grid rows.
class HarvestView {
public:
    virtual ~HarvestView() = default;
    // The caption of the engine's total label on the "Advanced" tab.
    virtual void showEngineTotal(EngineId e, const std::string& caption) = 0;
    // The caption of the count label countLabel_.
    virtual void showCount(const std::string& caption) = 0;
};

// Everything a page reader works on.
struct Harvest {
    HarvestState& state;
    ResultGrid& grid;
    HarvestView& view;
};

}  // namespace skimora
