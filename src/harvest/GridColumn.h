#pragma once

namespace skimora {

// The result grid's columns, by what they hold.
struct GridColumn {
    static constexpr int Title = 0;
    static constexpr int Address = 1;
    static constexpr int Engine = 2;
};

}  // namespace skimora
