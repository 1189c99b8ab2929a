// BoundedJson: parsing JSON documents with a limit on how deeply their arrays and objects nest.
#include "engine/io/BoundedJson.h"

#include <vector>

namespace ovalune {

namespace {

using nlohmann::json;

/// Builds the document from the parser's events, as the library's own builder does, keeping the
/// open containers (and the key being filled in each object) so a refusal can say where it is.
class Builder {
  public:
    Builder(json& root, std::size_t maxDepth) : root_(root), maxDepth_(maxDepth) {}

    std::string error;
    bool tooDeep = false;

    bool null() { return add(nullptr) != nullptr; }
    bool boolean(bool v) { return add(v) != nullptr; }
    bool number_integer(json::number_integer_t v) { return add(v) != nullptr; }
    bool number_unsigned(json::number_unsigned_t v) { return add(v) != nullptr; }
    bool number_float(json::number_float_t v, const json::string_t&) { return add(v) != nullptr; }
    bool string(json::string_t& v) { return add(std::move(v)) != nullptr; }
    bool binary(json::binary_t& v) { return add(json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) { return open(json::value_t::object); }
    bool start_array(std::size_t) { return open(json::value_t::array); }
    bool key(json::string_t& k) {
        keys_[open_.size() - 1] = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // The message quotes the text last read, which may be a string megabytes long.
        constexpr std::size_t kMax = 200;
        std::string what = e.what();
        error = what.size() > kMax ? what.substr(0, kMax) + "..." : what;
        return false;
    }

  private:
    json* add(json v) {
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        json& slot = parent[keys_[open_.size() - 1]];
        slot = std::move(v);
        return &slot;
    }
    bool open(json::value_t type) {
        if (open_.size() >= maxDepth_) {
            error = "nested deeper than " + std::to_string(maxDepth_) + " levels at " + pointer();
            tooDeep = true;
            return false;
        }
        json* c = add(json(type));
        open_.push_back(c);
        if (keys_.size() < open_.size()) keys_.resize(open_.size());
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    /// The JSON pointer of the value being opened; the middle goes when it has many steps.
    std::string pointer() const {
        constexpr std::size_t kHead = 6, kTail = 6, kMaxStep = 40;
        auto step = [&](std::size_t i) {
            // In an array, the innermost value is the one about to be added, the outer ones are added.
            if (open_[i]->is_array())
                return std::to_string(open_[i]->size() - (i + 1 < open_.size() ? 1 : 0));
            std::string s;
            for (char c : keys_[i].substr(0, kMaxStep))
                s += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
            return keys_[i].size() > kMaxStep ? s + "..." : s;
        };
        std::string out;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            if (i == kHead && open_.size() > kHead + kTail) {
                out += "/...(" + std::to_string(open_.size() - kHead - kTail) + " more)";
                i = open_.size() - kTail;
            }
            out += "/" + step(i);
        }
        return out.empty() ? "the top" : out;
    }

    json& root_;
    std::size_t maxDepth_;
    std::vector<json*> open_;        // the containers being filled, outermost first
    std::vector<std::string> keys_;  // per open object, the key of the value being read
};

}  // namespace

JsonParse parseJsonBounded(std::string_view text, std::size_t maxDepth, json& out, std::string& error) {
    out = nullptr;
    Builder builder(out, maxDepth);
    if (json::sax_parse(text, &builder) && builder.error.empty()) return JsonParse::Ok;
    out = nullptr;
    error = builder.error.empty() ? "not valid JSON" : builder.error;
    return builder.tooDeep ? JsonParse::TooDeep : JsonParse::Malformed;
}

}  // namespace ovalune
