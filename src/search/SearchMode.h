#pragma once

namespace skimora {

enum class SearchMode { smAny = 0, smAll = 1, smAdvanced = 2 };

}  // namespace skimora
