#pragma once

#include <string_view>
#include <vector>

#include "Query.h"

namespace skimora::engines {

// The directory categories whose topic one of the query's wanted words names, at most four,
// in the directory's order. Yahoo lists them on its first page, ahead of the sites.
std::vector<std::string_view> matchingCategories(const Query& query);

}  // namespace skimora::engines
