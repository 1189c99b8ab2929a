// AppConfig: the application's configuration: config.json in the data directory, then --set KEY=VALUE.
#include "engine/io/AppConfig.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace ovalune {

namespace {

AppConfig*& boundConfig() {
    static AppConfig* config = nullptr;
    return config;
}

}  // namespace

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
        {"store.developerId", "Quorvel Games", "Developer identifier in the store's developer-page link (URL-encoded when used)."},
        {"links.privacy", "", "Address of the privacy policy; empty: none configured (opening it only logs)."},
        {"links.rate", "", "Address of the rate-the-game link; empty: none configured."},
        {"links.like", "", "Address of the like-us link; empty: none configured."},
        {"support.mail", "support@quorvel.example", "Mail address for support requests."},
    };
    return keys;
}

AppConfig& AppConfig::current() {
    static AppConfig defaults;
    AppConfig* bound = boundConfig();
    return bound ? *bound : defaults;
}

void AppConfig::bind(AppConfig* config) {
    boundConfig() = config;
}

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
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) return;
    auto ignore = [&](const std::string& why) {
        Log::write("Config: ignoring " + file.string() + " (" + why +
                   "); it must be a JSON object such as {\"ads.server\": \"http://127.0.0.1:8080\"}.");
    };
    std::string error;
    auto text = readWholeFile(file, kMaxFileBytes, &error);
    if (!text) return ignore(error);
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded()) return ignore("not valid JSON");
    if (!doc.is_object()) return ignore("the top level is not an object");

    // Validate everything before applying anything, so a bad file changes nothing.
    std::vector<std::pair<std::string, std::string>> parsed;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string())
            parsed.emplace_back(key, value.get<std::string>());
        else if (value.is_number() || value.is_boolean())
            parsed.emplace_back(key, value.dump());
        else
            return ignore("the value of \"" + key + "\" is not a string, number or true/false");
    }
    for (auto& [key, value] : parsed) {
        warnIfUnknown(key, file.string());
        values_.insert_or_assign(std::move(key), std::move(value));
    }
}

bool AppConfig::applyOverride(std::string_view keyEqualsValue) {
    auto eq = keyEqualsValue.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        Log::write("Config: ignoring --set \"" + std::string(keyEqualsValue) +
                   "\": write it as --set KEY=VALUE, e.g. --set net.reachability=none.");
        return false;
    }
    std::string_view key = keyEqualsValue.substr(0, eq);
    warnIfUnknown(key, "--set");
    set(key, keyEqualsValue.substr(eq + 1));
    return true;
}

std::string AppConfig::get(std::string_view key) const {
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    for (const auto& k : knownKeys())
        if (k.key == key) return std::string(k.defaultValue);
    return {};
}

bool AppConfig::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void AppConfig::set(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
}

}  // namespace ovalune
