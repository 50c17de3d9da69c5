#pragma once

#include "Harvest.h"
#include "PageLines.h"

// The seven page readers. Each walks the lines of one engine's result page, records the
// engine's total, hands every hit to acceptHit and refreshes the count label last. A total
// that is not a whole number throws ConversionError at that line, without the count refresh.
namespace skimora {

using PageReader = void (*)(Harvest&, const PageLines&);

void readInfoseekPage(Harvest& h, const PageLines& lines);
void readAltaVistaPage(Harvest& h, const PageLines& lines);
void readExcitePage(Harvest& h, const PageLines& lines);
void readHotBotPage(Harvest& h, const PageLines& lines);
void readLycosPage(Harvest& h, const PageLines& lines);
void readWebCrawlerPage(Harvest& h, const PageLines& lines);
void readYahooPage(Harvest& h, const PageLines& lines);

}  // namespace skimora
