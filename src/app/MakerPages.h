#pragma once

namespace skimora {

// The maker's pages, opened from the link labels and shown in the caption and the About tab.
struct MakerPages {
    static constexpr const char* home = "http://www.skimora.example/";
    static constexpr const char* download = "http://www.skimora.example/download.html";
    static constexpr const char* ecard = "http://roses.skimora.example/";
};

}  // namespace skimora
