// Url: percent-encoding of URL parts and the checks on addresses the game opens or builds on.
#pragma once

#include <string>
#include <string_view>

namespace ovalune {

/// Percent-encodes everything but the unreserved characters (A-Z a-z 0-9 - . _ ~), so the
/// result is safe as one query value or path segment.
std::string urlEncode(std::string_view s);

/// The scheme of `url` in lower case ("https" for "HTTPS://a.example"); empty when it has none
/// (a bare path, "//host", ":x").
std::string urlScheme(std::string_view url);

/// True for "http://HOST..." and "https://HOST..." (scheme in any case) with a host that is not empty.
bool isWebAddress(std::string_view url);

/// True when paths can be appended to `url`: http or https, a host name or address ([...] for IPv6)
/// with an optional port and no user part, then nothing or a path of printable characters without
/// spaces, quotes, '?' or '#'. "https://play.google.com" and "http://127.0.0.1:8080/store" pass.
bool isWebBase(std::string_view url);

}  // namespace ovalune
