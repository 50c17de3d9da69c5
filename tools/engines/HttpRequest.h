#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace skimora::engines {

// The longest request head the stand-in reads; a longer one is refused.
inline constexpr std::size_t kMaxRequestHead = 16 * 1024;

// The length of the request head in the bytes received so far, up to and including the empty
// line that ends it (CR LF CR LF, or bare LF LF); nullopt while that line has not arrived.
std::optional<std::size_t> requestHeadLength(std::string_view received);

struct HttpRequest {
    std::string method;
    std::string target;
    std::string version;
    std::string host;  // the Host header's value, "" when there is none
};

// A request head as read: the request or the reason it was refused.
struct ParsedRequest {
    std::optional<HttpRequest> request;
    std::string error;
};

ParsedRequest parseRequestHead(std::string_view head);

}  // namespace skimora::engines
