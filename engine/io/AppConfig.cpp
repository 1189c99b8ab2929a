// AppConfig: the application's configuration: config.json in the data directory, then --set KEY=VALUE.
#include "engine/io/AppConfig.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Url.h"

namespace ovalune {

namespace {

// Resolves each setting from two layers: a stored value, else the default in knownKeys().
// loadFile() and applyOverride() both check a key and value before storing them, and a later write
// replaces an earlier one, so the order of the calls decides which source wins. A file is parsed
// completely into a ConfigReader first and only then merged. Callers reach the settings through
// current(), which follows the pointer kept here by bind(); the bound object stays the caller's
// and must be unbound before it is destroyed.
AppConfig*& boundConfig() {
    static AppConfig* config = nullptr;
    return config;
}

using nlohmann::json;

/// A value as a log line shows it: quoted, and cut short, as a file may hold one of any length.
std::string shown(std::string_view value) {
    constexpr std::size_t kMax = 80;
    // The cut counts bytes: a value of 80 is shown whole, one of 81 shows its first 80 and then
    // the dots.
    return "\"" + std::string(value.substr(0, kMax)) + (value.size() > kMax ? "...\"" : "\"");
}

/// Reads config.json's one flat object straight from the parser's events, without building a
/// document: the first bracket of a nested value ends the read, so no file costs more memory than
/// its own keys and values.
class ConfigReader {
  public:
    // Kept in file order with duplicates. loadFile() stores them in that order, so for {"a": 1,
    // "a": 2} the 2 wins.
    std::vector<std::pair<std::string, std::string>> values;
    std::string error;  // why the file is refused; empty when it was read whole

    // The parser calls these handlers as it meets each token, and returning false stops it at
    // once.
    bool null() { return refuseValue(); }
    bool boolean(bool v) { return take(v ? "true" : "false"); }
    bool number_integer(json::number_integer_t v) { return take(std::to_string(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return take(std::to_string(v)); }
    // Going through json gives the shortest text that reads back as the same number: 0.50 becomes
    // 0.5, where std::to_string would give 0.500000.
    bool number_float(json::number_float_t v, const json::string_t&) { return take(json(v).dump()); }
    bool string(json::string_t& v) { return take(std::move(v)); }
    // JSON text never produces binary values, but the parser's handler interface requires the
    // method.
    bool binary(json::binary_t&) { return refuseValue(); }
    // The first brace opens the top level; a second one can only be a nested value, so {"a": {"b":
    // 1}} stops at the inner brace with an error naming "a".
    bool start_object(std::size_t) {
        if (inObject_) return refuseValue();
        inObject_ = true;
        return true;
    }
    bool key(json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return refuseValue(); }
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        error = "not valid JSON";
        return false;
    }

  private:
    // A bare top-level value such as 42 arrives here before any object has opened and is refused.
    // Otherwise key_ holds the key just read, and moving it out is fine because key() refills it
    // before the next value.
    bool take(std::string v) {
        if (!inObject_) return refuseValue();
        values.emplace_back(std::move(key_), std::move(v));
        return true;
    }
    bool refuseValue() {
        error = inObject_ ? "the value of " + shown(key_) + " is not a string, number or true/false"
                          : "the top level is not an object";
        return false;
    }
    bool inObject_ = false;
    std::string key_;
};

}  // namespace

// Defaults are looked up here on reading and are not copied into values_, which is why has() stays
// false for them.
const std::vector<AppConfig::KeyInfo>& AppConfig::knownKeys() {
    // The one list of settings; the README lists the same keys.
    static const std::vector<KeyInfo> keys = {
        {"app.bundleId", "com.quorvel.ovalune",
         "Application identifier the game reports (bundle identifier)."},
        {"ads.server", "", "Base address of the ad-configuration server; empty: no configuration server."},
        {"ads.sandbox", "",
         "File that overrides the ad networks' sandbox behaviour; empty: built-in behaviour."},
        {"net.reachability", "auto", "Internet reachability: auto (probe interfaces), none, carrier or lan."},
        {"store.base", "https://play.google.com",
         "Base address of the app store that store links point into."},
        {"store.developerId", "Quorvel Games",
         "Developer identifier in the store's developer-page link (URL-encoded when used)."},
        {"links.privacy", "",
         "Address of the privacy policy; empty: none configured (opening it only logs)."},
        {"links.rate", "", "Address of the rate-the-game link; empty: none configured."},
        {"links.like", "", "Address of the like-us link; empty: none configured."},
        {"support.mail", "support@quorvel.example", "Mail address for support requests."},
    };
    return keys;
}

// The binding is read on each call, so a reference kept from before a bind() still leads to the
// earlier object.
AppConfig& AppConfig::current() {
    static AppConfig defaults;
    AppConfig* bound = boundConfig();
    return bound ? *bound : defaults;
}

void AppConfig::bind(AppConfig* config) {
    boundConfig() = config;
}

// Only logs; whether the value is stored is up to the caller.
void AppConfig::warnIfUnknown(std::string_view key, std::string_view source) const {
    const auto& keys = knownKeys();
    if (std::any_of(keys.begin(), keys.end(), [&](const KeyInfo& k) { return k.key == key; })) return;
    std::string known;
    for (const auto& k : keys) known += (known.empty() ? "" : ", ") + std::string(k.key);
    Log::write("Config: unknown key \"" + std::string(key) + "\" in " + std::string(source) +
               " (kept, but nothing reads it; known keys: " + known + ").");
}

void AppConfig::loadFile(const std::filesystem::path& file) {
    std::error_code ec;
    // symlink_status() does not follow links, so a link with a missing target counts as present
    // and goes on to the read instead of being skipped silently.
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) return;
    // Returns void, which lets the checks below log and leave in a single return statement.
    auto ignore = [&](const std::string& why) {
        Log::write("Config: ignoring " + file.string() + " (" + why +
                   "); it must be a JSON object such as {\"ads.server\": \"http://127.0.0.1:8080\"}.");
    };
    std::string error;
    auto text = readWholeFile(file, kMaxFileBytes, &error);
    if (!text) return ignore(error);
    // Everything is checked before anything applies, so a bad file changes nothing.
    ConfigReader reader;
    // A refusing handler also makes sax_parse() return false, so the reader's own reason is
    // preferred where there is one.
    if (!json::sax_parse(*text, &reader) || !reader.error.empty())
        return ignore(reader.error.empty() ? "not valid JSON" : reader.error);
    // Each pair stands alone: a refused one is skipped and the rest still apply. The strings are
    // moved only after both checks, which look at them through views.
    for (auto& [key, value] : reader.values) {
        warnIfUnknown(key, file.string());
        if (acceptable(key, value, file.string())) values_.insert_or_assign(std::move(key), std::move(value));
    }
}

bool AppConfig::acceptable(std::string_view key, std::string_view value, std::string_view source) const {
    // Store links are built by appending paths and queries to the base: it must be a plain web address.
    if (key == "store.base" && !isWebBase(value)) {
        // get() still returns the value from before, either an earlier source's or the default,
        // since nothing has been stored yet.
        Log::write("Config: store.base " + shown(value) + " in " + std::string(source) +
                   " is not an http or https address such as https://play.google.com; keeping " + get(key) +
                   ".");
        return false;
    }
    return true;
}

// Splits at the first '=' only, so "support.mail=x=y" sets support.mail to "x=y". "ads.server=" is
// accepted and stores an empty value, while "=x" is refused for having no key.
bool AppConfig::applyOverride(std::string_view keyEqualsValue) {
    auto eq = keyEqualsValue.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        Log::write("Config: ignoring --set \"" + std::string(keyEqualsValue) +
                   "\": write it as --set KEY=VALUE, e.g. --set net.reachability=none.");
        return false;
    }
    std::string_view key = keyEqualsValue.substr(0, eq);
    std::string_view value = keyEqualsValue.substr(eq + 1);
    warnIfUnknown(key, "--set");
    if (!acceptable(key, value, "--set")) return false;
    set(key, value);
    return true;
}

// A stored empty value counts as set and hides the default. The map's transparent comparison lets
// find() take the view without building a string.
std::string AppConfig::get(std::string_view key) const {
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    for (const auto& k : knownKeys())
        if (k.key == key) return std::string(k.defaultValue);
    return {};
}

bool AppConfig::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// Stores without checking or warning; both loading paths do that before they store.
void AppConfig::set(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

}  // namespace ovalune
