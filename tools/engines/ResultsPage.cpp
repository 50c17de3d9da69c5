/*
 * Passes a page to the writer in its engine's table row.
 */
#include "ResultsPage.h"

#include "StandInTable.h"

namespace skimora::engines {

std::string renderResultsPage(const ResultsPage& page) {
    return standInRow(page.engine).writePage(page);
}

}  // namespace skimora::engines
