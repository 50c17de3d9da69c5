/*
 * Hands a finished result page to the writer for its engine's format, chosen by page.engine alone.
 */
#include "ResultsPage.h"

namespace skimora::engines {

std::string renderResultsPage(const ResultsPage& page) {
    switch (page.engine) {
        case EngineId::Infoseek:
            return infoseekPage(page);
        case EngineId::AltaVista:
            return altaVistaPage(page);
        case EngineId::Excite:
            return excitePage(page);
        case EngineId::HotBot:
            return hotBotPage(page);
        case EngineId::Lycos:
            return lycosPage(page);
        case EngineId::WebCrawler:
            return webCrawlerPage(page);
        case EngineId::Yahoo:
            return yahooPage(page);
    }
    // Reached only by a value outside the listed engines; an engine added to EngineId needs its
    // own case, or its page comes out empty.
    return {};
}

}  // namespace skimora::engines
