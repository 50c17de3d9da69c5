#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skimora {

// The proxy as a person sets it: the Setup tab's "Proxy Host" and "Proxy Port" boxes, or
// skimora-cli's --proxy and the settings file. One rule, checked by the command line before its
// first request and by the HTTP client before each one; with it the host and port rules the
// request address shares.

// A port from 1 to 65535, in decimal digits alone.
std::optional<std::uint16_t> parsePort(std::string_view text);

// A registered name or an IPv4 address, or an IPv6 literal in brackets: nothing that could end
// the request line or the Host line early.
bool isValidHost(std::string_view host);

// "host:port" as a person writes it, an IPv6 address in brackets.
std::string hostAndPort(std::string_view host, std::uint16_t port);

// Where to connect to reach the proxy.
struct ProxyEndpoint {
    std::string host;  // a name or an address; an IPv6 address without brackets
    std::uint16_t port = 0;
};

// A proxy setting that names no host and port.
struct ProxyMistake {
    enum class Where { HostText, PortText };
    Where where;  // the text that holds the mistake
    // What is wrong and how to write it instead, for a person: "the proxy host
    // "http://127.0.0.1" is an address: type the host name alone". A user name and password
    // in the text are never repeated.
    std::string message;
};

struct ProxyCheck {
    std::optional<ProxyEndpoint> proxy;   // none: a direct connection, or a mistake
    std::optional<ProxyMistake> mistake;  // none: the setting is well written
};

// The host text is a host name or address, with an optional ":" and port; an IPv6 address
// stands bare (and then carries no port) or in brackets. Without a port of its own, the port
// text is the port. An empty host text is no proxy: the engines are asked directly. An
// address ("http://host:port"), a user name or password, or a port that is not a number from
// 1 to 65535 is a mistake.
ProxyCheck checkProxy(std::string_view hostText, std::string_view portText);

}  // namespace skimora
