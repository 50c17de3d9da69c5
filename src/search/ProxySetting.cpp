/*
 * Turns the two texts of a proxy setting into either an endpoint to connect to or a message that
 * says what to correct. checkProxy goes from the coarse to the fine: it turns away whole addresses
 * and user names, then splits host from port, then checks the host and last the port, so the first
 * mistake met is the one told. The host and port rules are functions without state, so other
 * callers can apply the same ones.
 */
#include "ProxySetting.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QString>
#include <algorithm>

namespace skimora {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isIpv6Address(std::string_view text) {
    QHostAddress address;
    return address.setAddress(QString::fromLatin1(text.data(), qsizetype(text.size()))) &&
           address.protocol() == QAbstractSocket::IPv6Protocol;
}

// Where the host part of an address begins: after "scheme://" or "//".
std::size_t authorityStart(std::string_view text) {
    const std::size_t separator = text.find("://");
    if (separator != std::string_view::npos) {
        return separator + 3;
    }
    return text.substr(0, 2) == "//" ? 2 : 0;
}

// The text as a message repeats it: a user name and password before an "@" left out, so that
// a password typed into the box never reaches a screen, a terminal or a log.
std::string withoutUserInfo(std::string_view text) {
    const std::size_t start = authorityStart(text);
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::size_t at = text.substr(0, end).rfind('@');
    if (at == std::string_view::npos || at < start) {
        return std::string(text);
    }
    return std::string(text.substr(0, start)) + "..." + std::string(text.substr(at));
}

ProxyCheck mistake(ProxyMistake::Where where, std::string message) {
    return ProxyCheck{std::nullopt, ProxyMistake{where, std::move(message)}};
}

ProxyCheck hostMistake(std::string_view hostText, const std::string& what) {
    return mistake(ProxyMistake::Where::HostText,
                   "the proxy host \"" + withoutUserInfo(hostText) + "\" " + what);
}

}  // namespace

// The limit of five characters keeps the sum below within 99999, so it cannot overflow. Leading
// zeros count as characters: "00080" gives 80, "000080" is refused.
std::optional<std::uint16_t> parsePort(std::string_view text) {
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), isDigit)) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

bool isValidHost(std::string_view host) {
    const auto isAlnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c);
    };
    // Only the characters between the brackets are checked, not whether they form an address. "[]"
    // is too short for this branch and fails below, where a bracket is not allowed.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const std::string_view inner = host.substr(1, host.size() - 2);
        return std::all_of(inner.begin(), inner.end(), [&](char c) {
            return isDigit(c) ||
                   std::string_view("abcdefABCDEF:.").find(c) != std::string_view::npos;
        });
    }
    return !host.empty() && std::all_of(host.begin(), host.end(), [&](char c) {
        return isAlnum(c) || std::string_view("-._~%!$&'()*+,;=").find(c) != std::string_view::npos;
    });
}

// A colon in the host is what marks it as IPv6, so the host must come without brackets: "::1" and
// 3128 give "[::1]:3128".
std::string hostAndPort(std::string_view host, std::uint16_t port) {
    const bool ipv6 = host.find(':') != std::string_view::npos;
    const std::string shown(host);
    return (ipv6 ? "[" + shown + "]" : shown) + ":" + std::to_string(port);
}

ProxyCheck checkProxy(std::string_view hostText, std::string_view portText) {
    // Both members stay empty, which means a direct connection. The port text is not looked at, so
    // nothing in it can be a mistake.
    if (hostText.empty()) {
        return {};
    }
    // What a browser's proxy setting or a proxy variable holds: a whole address.
    if (hostText.find('/') != std::string_view::npos) {
        return hostMistake(hostText, "is an address: type the host name alone");
    }
    if (const std::size_t at = hostText.rfind('@'); at != std::string_view::npos) {
        // Only a colon before the "@" points to a password: "ann:pw@host" has one, while in
        // "ann@host:80" the colon belongs to the port.
        const bool password = hostText.substr(0, at).find(':') != std::string_view::npos;
        return hostMistake(hostText, std::string("holds a user name") +
                                         (password ? " and password" : "") +
                                         ": type the host name alone (no password is sent to "
                                         "a proxy)");
    }
    std::string_view host = hostText;
    // Set as soon as a port's colon is found, even with nothing after it: "proxy.example:" gives
    // an empty port, which parsePort refuses, instead of falling back to the port text.
    std::optional<std::string_view> port;
    bool ipv6 = false;
    if (hostText.front() == '[') {
        const std::size_t close = hostText.find(']');
        const std::string_view rest =
            close == std::string_view::npos ? std::string_view() : hostText.substr(close + 1);
        if (close == std::string_view::npos || (!rest.empty() && rest.front() != ':')) {
            return hostMistake(hostText,
                               "is not a host name or address: write an IPv6 address "
                               "as [::1] or [::1]:3128");
        }
        // For "[::1]:3128" the bracket closes at 4, so the host is "::1", the rest ":3128" and the
        // port "3128". The endpoint holds the address without its brackets.
        host = hostText.substr(1, close - 1);
        if (!rest.empty()) {
            port = rest.substr(1);
        }
        ipv6 = true;
    } else if (std::count(hostText.begin(), hostText.end(), ':') > 1) {
        // A bare IPv6 address: every colon is its own, so it carries no port.
        ipv6 = true;
    } else if (const std::size_t colon = hostText.find(':'); colon != std::string_view::npos) {
        host = hostText.substr(0, colon);
        port = hostText.substr(colon + 1);
    }
    // An empty host ends here too: ":3128" leaves nothing before its colon, and isValidHost
    // refuses that.
    if (ipv6 ? !isIpv6Address(host) : !isValidHost(host)) {
        return hostMistake(hostText,
                           "is not a host name or address: type one such as "
                           "proxy.example, 127.0.0.1 or ::1");
    }
    const std::string_view portShown = port ? *port : portText;
    const std::optional<std::uint16_t> number = parsePort(portShown);
    if (!number) {
        // Names the text the port was taken from, so that the caller can point to the right one.
        return mistake(
            port ? ProxyMistake::Where::HostText : ProxyMistake::Where::PortText,
            "the proxy port \"" + std::string(portShown) + "\" is not a number from 1 to 65535");
    }
    return ProxyCheck{ProxyEndpoint{std::string(host), *number}, std::nullopt};
}

}  // namespace skimora
