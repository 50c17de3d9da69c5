#pragma once

#include "Harvest.h"
#include "PageLines.h"

// The seven page readers. Each walks the lines of one engine's result page, records the
// engine's total, hands every hit to AcceptHit and refreshes the count label last. A total
// that is not a whole number throws ConversionError at that line, without the count refresh.
namespace skimora {

using PageReader = void (*)(Harvest&, const PageLines&);

void InfoseekResults(Harvest& h, const PageLines& lines);
void AltaVistaResults(Harvest& h, const PageLines& lines);
void ExciteResults(Harvest& h, const PageLines& lines);
void HotBotResults(Harvest& h, const PageLines& lines);
void LycosResults(Harvest& h, const PageLines& lines);
void WebcrawlerResults(Harvest& h, const PageLines& lines);
void YahooResults(Harvest& h, const PageLines& lines);

}  // namespace skimora
