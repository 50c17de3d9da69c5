/*
 * Supplies the search engines' built-in host names, two of them for AltaVista, as one shared
 * constant set.
 */
#include "EncodeUrl.h"

namespace skimora {

const EngineHosts& defaultEngineHosts() {
    // Static, so the returned reference stays valid after the call.
    static const EngineHosts hosts{
        .infoseek = "www.infoseek.com",
        .altaVista = "www.altavista.com",
        .altaVistaLater = "www.altavista.digital.com",
        .excite = "search.excite.com",
        .yahoo = "search.yahoo.com",
        .webCrawler = "www.webcrawler.com",
        .lycos = "www.lycos.com",
        .hotBot = "www.hotbot.com",
    };
    return hosts;
}

}  // namespace skimora
