// SettingsStore: the game's persistent, typed key-value settings store, saved atomically to one JSON file.
//
// File format (UTF-8 JSON, written with two-space indent):
//   {"version": 1,
//    "entries": {"CurrentLevel": {"int": 3},
//                "Volume":       {"float": 0.75},     non-finite floats as "nan", "inf", "-inf"
//                "PlayerName":   {"string": "Ada"},
//                "Raw":          {"bytes": "ff41"}}}  a string that is not valid UTF-8, as hex
// Each entry holds exactly one member naming its type. Anything else (not JSON, another shape,
// another version, an int outside 32 bits, a value of the wrong JSON type) makes the file damaged.
#include "engine/io/SettingsStore.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"

namespace ovalune {

namespace {

using nlohmann::json;

constexpr int kFormatVersion = 1;

SettingsStore*& boundStore() {
    static SettingsStore* store = nullptr;
    return store;
}

std::string shown(std::string_view key) {
    // Keys in log lines are cut short: a damaged file may hold arbitrarily long ones.
    constexpr std::size_t kMax = 60;
    std::string out = "\"";
    out += key.size() > kMax ? std::string(key.substr(0, kMax)) + "..." : std::string(key);
    return out + "\"";
}

std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

std::optional<std::string> fromHex(std::string_view hex) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

bool isValidUtf8(const std::string& s) {
    try {
        (void)json(s).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

/// Fills `out` from a parsed document; returns an empty string on success, else why it is damaged.
using EntryMap = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

std::string parseDocument(const json& doc, EntryMap& out) {
    if (!doc.is_object()) return "the top level is not a JSON object";
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() != kFormatVersion)
        return "\"version\" is missing or not " + std::to_string(kFormatVersion);
    auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_object()) return "\"entries\" is missing or not an object";
    for (const auto& [key, entry] : entries->items()) {
        const std::string bad = "entry " + shown(key) + " ";
        if (!entry.is_object() || entry.size() != 1)
            return bad + "is not one of {\"int\": n}, {\"float\": x}, {\"string\": s}";
        const auto member = entry.begin();
        const std::string& type = member.key();
        const json& v = member.value();
        if (type == "int") {
            if (!v.is_number_integer()) return bad + "has an \"int\" that is not a whole number";
            // Unsigned values above INT64_MAX parse as unsigned: check the sign-free way first.
            if (v.is_number_unsigned() ? v.get<std::uint64_t>() > std::numeric_limits<int>::max()
                                       : (v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                          v.get<std::int64_t>() > std::numeric_limits<int>::max()))
                return bad + "has an int outside the 32-bit range";
            out.insert_or_assign(key, static_cast<int>(v.get<std::int64_t>()));
        } else if (type == "float") {
            if (v.is_number()) {
                out.insert_or_assign(key, static_cast<float>(v.get<double>()));
            } else if (v == "nan") {
                out.insert_or_assign(key, std::numeric_limits<float>::quiet_NaN());
            } else if (v == "inf" || v == "-inf") {
                float inf = std::numeric_limits<float>::infinity();
                out.insert_or_assign(key, v == "inf" ? inf : -inf);
            } else {
                return bad + "has a float that is not a number";
            }
        } else if (type == "string") {
            if (!v.is_string()) return bad + "has a string that is not a JSON string";
            out.insert_or_assign(key, v.get<std::string>());
        } else if (type == "bytes") {
            auto bytes = v.is_string() ? fromHex(v.get_ref<const std::string&>()) : std::nullopt;
            if (!bytes) return bad + "has bytes that are not a hex string";
            out.insert_or_assign(key, std::move(*bytes));
        } else {
            return bad + "has the unknown type " + shown(type);
        }
    }
    return {};
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

SettingsStore& SettingsStore::current() {
    // Code that runs before the engine binds its store (or in a tool without one) still works.
    static SettingsStore memoryOnly{std::filesystem::path{}};
    SettingsStore* bound = boundStore();
    return bound ? *bound : memoryOnly;
}

void SettingsStore::bind(SettingsStore* store) {
    boundStore() = store;
}

void SettingsStore::load() {
    entries_.clear();
    dirty_ = false;
    damagedInPlace_ = false;
    if (file_.empty()) return;

    std::error_code ec;
    auto status = std::filesystem::symlink_status(file_, ec);
    if (status.type() == std::filesystem::file_type::not_found) return;  // first run: empty store
    if (ec) return startEmptyFromDamaged("cannot look at it: " + ec.message());

    std::string readError;
    auto text = readWholeFile(file_, kMaxFileBytes, &readError);
    if (!text) return startEmptyFromDamaged(readError);
    // allow_exceptions=false: syntax errors and invalid UTF-8 give a discarded value, never a throw.
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded()) return startEmptyFromDamaged("not valid JSON");
    EntryMap parsed;
    std::string why = parseDocument(doc, parsed);
    if (!why.empty()) return startEmptyFromDamaged(why);
    entries_ = std::move(parsed);
}

void SettingsStore::startEmptyFromDamaged(const std::string& reason) {
    entries_.clear();
    dirty_ = false;
    std::string movedTo, error;
    if (moveDamagedAside(&movedTo, &error)) {
        Log::write("Settings store: " + file_.string() + " is damaged (" + reason + "); moved it to " +
                   movedTo + " and started with empty settings.");
    } else {
        damagedInPlace_ = true;
        Log::write("Settings store: " + file_.string() + " is damaged (" + reason +
                   ") and could not be moved aside (" + error +
                   "); started with empty settings and will not overwrite it until it can be moved.");
    }
}

bool SettingsStore::moveDamagedAside(std::string* movedTo, std::string* error) {
    const std::string base = file_.string() + ".damaged-" + timestamp();
    std::string dest = base;
    // Two damaged files within one second must not overwrite each other.
    std::error_code ec;
    auto taken = [&ec](const std::string& p) {
        auto type = std::filesystem::symlink_status(p, ec).type();
        return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
    };
    for (int n = 1; taken(dest); ++n) {
        if (n > 1000) {
            *error = "too many damaged copies named " + base + "-N";
            return false;
        }
        dest = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(file_, dest, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    *movedTo = dest;
    return true;
}

namespace {
bool sameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    // Bitwise for floats: -0.0 vs 0.0 is a change, NaN vs the same NaN is not.
    if (auto fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}
}  // namespace

void SettingsStore::put(std::string_view key, Value value) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        if (sameValue(it->second, value)) return;  // no change: keep save() free
        it->second = std::move(value);
    } else {
        entries_.emplace(std::string(key), std::move(value));
    }
    dirty_ = true;
}

int SettingsStore::getInt(std::string_view key, int def) const {
    auto it = entries_.find(key);
    const int* v = it == entries_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
    auto it = entries_.find(key);
    const float* v = it == entries_.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string SettingsStore::getString(std::string_view key, std::string def) const {
    auto it = entries_.find(key);
    const std::string* v = it == entries_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

void SettingsStore::setInt(std::string_view key, int value) {
    put(key, value);
}
void SettingsStore::setFloat(std::string_view key, float value) {
    put(key, value);
}
void SettingsStore::setString(std::string_view key, std::string_view value) {
    put(key, std::string(value));
}

bool SettingsStore::hasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

SettingsStore::Type SettingsStore::typeOf(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return Type::None;
    switch (it->second.index()) {
        case 0:
            return Type::Int;
        case 1:
            return Type::Float;
        default:
            return Type::String;
    }
}

void SettingsStore::deleteKey(std::string_view key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    entries_.erase(it);
    dirty_ = true;
}

void SettingsStore::deleteAll() {
    if (entries_.empty()) return;
    entries_.clear();
    dirty_ = true;
}

std::string SettingsStore::serialize() const {
    json entries = json::object();
    for (const auto& [key, value] : entries_) {
        if (auto i = std::get_if<int>(&value)) {
            entries[key] = {{"int", *i}};
        } else if (auto f = std::get_if<float>(&value)) {
            // JSON has no NaN or infinity; written as numbers they would come back as null.
            if (std::isnan(*f))
                entries[key] = {{"float", "nan"}};
            else if (std::isinf(*f))
                entries[key] = {{"float", *f > 0 ? "inf" : "-inf"}};
            else
                entries[key] = {{"float", static_cast<double>(*f)}};
        } else {
            const auto& s = std::get<std::string>(value);
            if (isValidUtf8(s))
                entries[key] = {{"string", s}};
            else
                entries[key] = {{"bytes", toHex(s)}};
        }
    }
    json doc = {{"version", kFormatVersion}, {"entries", std::move(entries)}};
    // Keys are the game's own ASCII names; `replace` only guards against a key that is not UTF-8.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool SettingsStore::save() {
    if (!dirty_) return true;
    if (file_.empty()) {  // the in-memory store: nothing to write
        dirty_ = false;
        return true;
    }
    std::string error;
    auto fail = [&](const std::string& why) {
        // The engine retries every frame that changes something: say it once per distinct cause.
        if (why != lastSaveError_) {
            Log::write("Settings store: could not save " + file_.string() + " (" + why +
                       "); keeping the values in memory and trying again at the next save.");
            lastSaveError_ = why;
        }
        return false;
    };
    if (damagedInPlace_) {
        std::string movedTo;
        if (!moveDamagedAside(&movedTo, &error))
            return fail("the damaged file there could not be moved aside: " + error);
        damagedInPlace_ = false;
        Log::write("Settings store: moved the damaged " + file_.string() + " to " + movedTo + ".");
    }
    if (!writeFileAtomic(file_, serialize(), &error)) return fail(error);
    dirty_ = false;
    if (!lastSaveError_.empty()) {
        Log::write("Settings store: saved " + file_.string() + " again after the earlier failure.");
        lastSaveError_.clear();
    }
    return true;
}

}  // namespace ovalune
