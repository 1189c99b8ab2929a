// Url: percent-encoding of URL parts and the checks on addresses the game opens or builds on.
#include "engine/io/Url.h"

#include <cctype>

namespace ovalune {

namespace {

// Encodes text for use inside a URL and judges whole addresses by scanning the string, without
// building a parsed URL object. The checks stack up: isWebBase first asks isWebAddress, which
// reads the scheme through urlScheme and cuts out the host part with authorityOf. Nothing here
// keeps state, and an address that does not fit gives an empty result or false instead of an
// exception.
bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

/// What follows "scheme://" up to the path, query or fragment.
std::string_view authorityOf(std::string_view url) {
    std::size_t start = url.find("://");
    if (start == std::string_view::npos) return {};
    std::string_view rest = url.substr(start + 3);
    return rest.substr(0, rest.find_first_of("/?#"));
}

}  // namespace

std::string urlEncode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    // Bytes are read as unsigned so that isalnum gets a valid argument and c >> 4 stays within 0
    // to 15. A space, 0x20, picks hex[2] and hex[0] and becomes "%20".
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string urlScheme(std::string_view url) {
    // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    if (url.empty() || !isAsciiAlpha(url[0])) return {};
    std::size_t i = 1;
    while (i < url.size() &&
           (isAsciiAlpha(url[i]) || isAsciiDigit(url[i]) || url[i] == '+' || url[i] == '-' || url[i] == '.'))
        ++i;
    // The colon must directly follow the legal characters: "a/b:c" stops at the slash and has no
    // scheme, while "localhost:8080" yields "localhost".
    if (i >= url.size() || url[i] != ':') return {};
    std::string scheme(url.substr(0, i));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

bool isWebAddress(std::string_view url) {
    std::string scheme = urlScheme(url);
    if (scheme != "http" && scheme != "https") return false;
    // urlScheme also accepts "http:x", so the slashes are checked here. Passing also means that
    // the first "://" authorityOf finds is the one after the scheme.
    if (url.substr(scheme.size(), 3) != "://") return false;
    // A host must be there: "https:///etc/passwd" and "http://?x" have none.
    std::string_view authority = authorityOf(url);
    std::size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

bool isWebBase(std::string_view url) {
    if (!isWebAddress(url)) return false;
    std::string_view authority = authorityOf(url);
    std::string_view host = authority, port;
    if (!host.empty() && host.front() == '[') {
        std::size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        for (char c : host.substr(1, close - 1))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        port = host.substr(close + 1);
        // "[::1]:80" splits into host "[::1]" and port ":80".
        host = host.substr(0, close + 1);
    } else {
        std::size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            // The port keeps its colon, so "host:" leaves ":" and fails the length check below,
            // which wants a colon and one to five digits.
            port = host.substr(colon);
            host = host.substr(0, colon);
        }
        if (host.empty()) return false;
        for (char c : host)
            if (!isAsciiAlpha(c) && !isAsciiDigit(c) && c != '.' && c != '-') return false;  // no user part
    }
    if (!port.empty()) {
        if (port.size() < 2 || port.size() > 6 || port.front() != ':') return false;
        for (char c : port.substr(1))
            if (!isAsciiDigit(c)) return false;
    }
    std::size_t pathStart = url.find("://") + 3 + authority.size();
    for (char c : url.substr(pathStart)) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) return false;
        if (std::string_view("?#\"'<>\\^`{|}").find(c) != std::string_view::npos) return false;
    }
    return true;
}

}  // namespace ovalune
