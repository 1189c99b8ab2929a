// BoundedJson: parsing JSON documents with a limit on how deeply their arrays and objects nest.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace ovalune {

enum class JsonParse { Ok, Malformed, TooDeep };

/// Parses `text` as one JSON document into `out`, refusing any array or object nested more than
/// `maxDepth` levels deep (the top level is level 1) as soon as the parser meets its bracket, so a
/// hostile document costs neither stack nor more memory than the part read before the refusal.
/// Never throws. On failure leaves `out` null and sets `error`: the parser's message for a syntax
/// error (Malformed), or "nested deeper than N levels at /objects/0/children/0/..." with the JSON
/// pointer of the refused value, cut in the middle when long (TooDeep).
JsonParse parseJsonBounded(std::string_view text, std::size_t maxDepth, nlohmann::json& out, std::string& error);

}  // namespace ovalune
