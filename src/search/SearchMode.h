/*
 * How a query is composed, asked afresh at each engine's turn.
 */
#pragma once

namespace skimora {

enum class SearchMode { Any = 0, All = 1, Advanced = 2 };

}  // namespace skimora
