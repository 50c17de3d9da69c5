#pragma once

#include "Harvest.h"

namespace skimora::bench {

// A window that shows nothing: the readers' captions cost only their making.
class NullView : public HarvestView {
public:
    void showEngineTotal(EngineId, const std::string&) override {}
    void showCount(const std::string&) override {}
};

// A fresh run state, grid and view, as a run holds them before its first page.
struct FreshHarvest {
    HarvestState state;
    ResultGrid grid;
    NullView view;
    Harvest harvest{state, grid, view};
};

}  // namespace skimora::bench
