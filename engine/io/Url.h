// Url: percent-encoding of URL parts.
#pragma once

#include <string>
#include <string_view>

namespace ovalune {

/// Percent-encodes everything but the unreserved characters (A-Z a-z 0-9 - . _ ~), so the
/// result is safe as one query value or path segment.
std::string urlEncode(std::string_view s);

}  // namespace ovalune
