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

// serialize() writes this number and DocumentReader accepts no other, so raising it makes load()
// treat every file written with the old number as damaged and move it aside.
constexpr int kFormatVersion = 1;

// Holds the one pointer that current() reads and bind() changes. It is returned by reference so
// both work on the same variable, and it stays null until something is bound.
SettingsStore*& boundStore() {
    static SettingsStore* store = nullptr;
    return store;
}

// The limit counts bytes: a key of 60 is shown whole, while one of 61 becomes its first 60
// followed by three dots, all inside the quotes.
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
    // The loop variable must be unsigned: with a signed char, a byte such as 0xC3 would be
    // negative and c >> 4 would index before the table. Here it gives 12 and 3, so "c3".
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// Inverse of toHex, but it also takes upper-case digits. Odd length or a character outside the hex
// digits gives nullopt. Empty input gives an empty string, not nullopt, so an entry {"bytes": ""}
// is valid.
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
        // Joins two digits into one byte: "41" gives 4 * 16 + 1 = 65, the letter A.
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

// Uses the JSON library's own check: dump() with its default strict error handler throws
// type_error on invalid UTF-8. The price is one throwaway serialization of each string tested.
bool isValidUtf8(const std::string& s) {
    try {
        (void)json(s).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}

using EntryMap = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

/// Reads the file's document straight from the parser's events into the entries, checking its shape
/// as it goes: the first token out of place ends the read, so a hostile file (megabytes of "[", one
/// huge nested value) costs no more memory than the entries it really holds.
class DocumentReader {
  public:
    // Keeps a reference, so the map must outlive the reader. Entries go in as they are read, which
    // means a failed parse leaves the map partly filled and the caller has to discard it.
    explicit DocumentReader(EntryMap& out) : out_(out) {}

    /// Why the document is damaged; empty when it was read whole. Call after the parse.
    std::string verdict() const {
        // A failure met during the parse takes precedence over the missing-member checks, because
        // a read that stopped early may simply not have reached "version" or "entries" yet.
        if (!error_.empty()) return error_;
        if (!sawVersion_) return versionError();
        if (!sawEntries_) return entriesError();
        return {};
    }

    // Null matches none of the four entry types, so as an entry's value it always ends in a
    // failure inside value(). Under an unknown top-level key it is ignored.
    bool null() { return scalar(Scalar{}); }
    bool boolean(bool v) { return scalar(Scalar{Scalar::Bool, 0, 0, 0, v ? "true" : "false"}); }
    bool number_integer(json::number_integer_t v) { return scalar(Scalar{Scalar::Int, v, 0, 0, {}}); }
    bool number_unsigned(json::number_unsigned_t v) { return scalar(Scalar{Scalar::Unsigned, 0, v, 0, {}}); }
    bool number_float(json::number_float_t v, const json::string_t&) {
        return scalar(Scalar{Scalar::Float, 0, 0, v, {}});
    }
    // The parser hands over its string by non-const reference, which lets the text be moved into
    // the entry instead of copied.
    bool string(json::string_t& v) { return scalar(Scalar{Scalar::String, 0, 0, 0, std::move(v)}); }
    bool binary(json::binary_t&) { return scalar(Scalar{}); }
    bool start_array(std::size_t) { return open(false); }
    bool start_object(std::size_t) { return open(true); }
    bool key(json::string_t& k) {
        // Keys inside a passed-over value must not reach the code below, since they would
        // overwrite topKey_ while the reader is still at the top level.
        if (skipping_) return true;
        if (level_ == Level::Entry) {
            // Counts before looking at the name, so {"int": 3, "float": 1} fails at its second key
            // even though both types are known.
            if (++members_ > 1) return fail(entryShapeError());
            type_ = std::move(k);
            if (type_ != "int" && type_ != "float" && type_ != "string" && type_ != "bytes")
                return fail("entry " + shown(entryKey_) + " has the unknown type " + shown(type_));
        } else if (level_ == Level::Entries) {
            // Only remembered here. The entry is stored once its typed value arrives, and a key
            // that appears twice keeps the later value because value() uses insert_or_assign.
            entryKey_ = std::move(k);
        } else {
            topKey_ = std::move(k);
        }
        return true;
    }
    // Arrays are accepted only inside passed-over values, so closing one never changes level_.
    bool end_array() { return close(); }
    bool end_object() {
        if (skipping_) return close();
        // Catches the empty entry {}, which has no key or value event that could have reported it.
        if (level_ == Level::Entry && members_ == 0) return fail(entryShapeError());
        // Steps out one level. No stack is needed because accepted objects nest in one fixed
        // chain: root, "entries", one entry.
        level_ = level_ == Level::Entry     ? Level::Entries
                 : level_ == Level::Entries ? Level::Top
                                            : Level::Done;
        return true;
    }
    // Also called for text left over after the root object. Returning false through fail() keeps
    // the first reason if one is already recorded.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return fail("not valid JSON");
    }

  private:
    // The reader's place in the document. For {"version": 1, "entries": {"A": {"int": 3}}} it goes
    // Start, Top, Entries, Entry, then back through Entries and Top to Done. Passed-over values
    // leave it at Top and are tracked by skipping_ alone.
    enum class Level { Start, Top, Entries, Entry, Done };
    // One shape for all scalar events, so scalar() and value() can judge them in one place. kind
    // tells which field holds the value. The parser reports non-negative whole numbers as Unsigned
    // and negative ones as Int.
    struct Scalar {
        enum Kind { Null, Bool, Int, Unsigned, Float, String } kind = Null;
        std::int64_t i = 0;
        std::uint64_t u = 0;
        double f = 0;
        std::string s;
    };
    /// Values of top-level keys this version does not know are passed over, nested this deep at most.
    static constexpr int kMaxSkippedDepth = 64;

    // Returns false so that handlers can write return fail(...), which is also how the parser is
    // told to stop.
    bool fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }
    static std::string versionError() {
        return "\"version\" is missing or not " + std::to_string(kFormatVersion);
    }
    static std::string entriesError() { return "\"entries\" is missing or not an object"; }
    std::string entryShapeError() const {
        return "entry " + shown(entryKey_) + " is not one of {\"int\": n}, {\"float\": x}, {\"string\": s}";
    }

    bool open(bool object) {
        // Must come before the switch, as brackets inside a passed-over value say nothing about
        // the document's shape. The outermost bracket counts as 1, so 64 nested levels pass and
        // the 65th fails.
        if (skipping_) {
            if (++skipping_ > kMaxSkippedDepth)
                return fail("a value is nested deeper than " + std::to_string(kMaxSkippedDepth) + " levels");
            return true;
        }
        switch (level_) {
            case Level::Start:
                if (!object) return fail("the top level is not a JSON object");
                level_ = Level::Top;
                return true;
            case Level::Top:
                if (topKey_ == "entries") {
                    if (!object) return fail(entriesError());
                    // Set on the opening brace, so an empty "entries" object counts as present and
                    // loads as an empty store.
                    sawEntries_ = true;
                    level_ = Level::Entries;
                    return true;
                }
                if (topKey_ == "version") return fail(versionError());
                // An unknown top-level key with an object or array value: start counting depth,
                // and ignore everything until close() brings the count back to 0.
                skipping_ = 1;
                return true;
            case Level::Entries:
                if (!object) return fail(entryShapeError());
                level_ = Level::Entry;
                // The count is per entry. Without this reset the second entry in a file would be
                // refused for having two members.
                members_ = 0;
                return true;
            case Level::Entry:
                return value(Scalar{});  // a nested value is no entry's type
            case Level::Done:
                break;
        }
        return fail("not valid JSON");
    }
    // When the count returns to 0 the passed-over value has ended and the next key is read
    // normally again.
    bool close() {
        if (skipping_) --skipping_;
        return true;
    }

    bool scalar(Scalar v) {
        if (skipping_) return true;
        switch (level_) {
            case Level::Start:
                return fail("the top level is not a JSON object");
            case Level::Top:
                if (topKey_ == "entries") return fail(entriesError());
                if (topKey_ == "version") {
                    // The parser delivers a plain 1 as Unsigned, and the Int case covers the
                    // signed form. 1.0 arrives as Float and is refused.
                    bool one =
                        (v.kind == Scalar::Int && v.i == kFormatVersion) ||
                        (v.kind == Scalar::Unsigned && v.u == static_cast<std::uint64_t>(kFormatVersion));
                    if (!one) return fail(versionError());
                    sawVersion_ = true;
                }
                // Scalars under unknown top-level keys are accepted and dropped.
                return true;
            case Level::Entries:
                return fail(entryShapeError());
            case Level::Entry:
                // key() has already checked type_, since a value can only follow its key.
                return value(std::move(v));
            case Level::Done:
                break;
        }
        return fail("not valid JSON");
    }

    /// The value of the entry's one member, by its type.
    bool value(Scalar v) {
        const std::string bad = "entry " + shown(entryKey_) + " ";
        if (type_ == "int") {
            // Goes by how the number is written: 3 is accepted, while 3.0 arrives as Float and is
            // refused.
            if (v.kind != Scalar::Int && v.kind != Scalar::Unsigned)
                return fail(bad + "has an \"int\" that is not a whole number");
            // Unsigned values above INT64_MAX parse as unsigned: check the sign-free way first.
            if (v.kind == Scalar::Unsigned
                    ? v.u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    : (v.i < std::numeric_limits<int>::min() || v.i > std::numeric_limits<int>::max()))
                return fail(bad + "has an int outside the 32-bit range");
            // The range check above makes the cast lossless: 2147483647 is stored, 2147483648 has
            // already failed.
            out_.insert_or_assign(
                entryKey_,
                static_cast<int>(v.kind == Scalar::Unsigned ? static_cast<std::int64_t>(v.u) : v.i));
        } else if (type_ == "float") {
            const float inf = std::numeric_limits<float>::infinity();
            // Whole numbers are accepted too, so an entry edited by hand to {"float": 1} loads as
            // 1.0. The three words are those serialize() writes for values JSON numbers cannot
            // express, and any other string fails.
            switch (v.kind) {
                case Scalar::Int:
                    out_.insert_or_assign(entryKey_, static_cast<float>(v.i));
                    break;
                case Scalar::Unsigned:
                    out_.insert_or_assign(entryKey_, static_cast<float>(v.u));
                    break;
                case Scalar::Float:
                    out_.insert_or_assign(entryKey_, static_cast<float>(v.f));
                    break;
                case Scalar::String:
                    if (v.s == "nan")
                        out_.insert_or_assign(entryKey_, std::numeric_limits<float>::quiet_NaN());
                    else if (v.s == "inf")
                        out_.insert_or_assign(entryKey_, inf);
                    else if (v.s == "-inf")
                        out_.insert_or_assign(entryKey_, -inf);
                    else
                        return fail(bad + "has a float that is not a number");
                    break;
                default:
                    return fail(bad + "has a float that is not a number");
            }
        } else if (type_ == "string") {
            if (v.kind != Scalar::String) return fail(bad + "has a string that is not a JSON string");
            out_.insert_or_assign(entryKey_, std::move(v.s));
        } else {  // bytes
            auto bytes = v.kind == Scalar::String ? fromHex(v.s) : std::nullopt;
            if (!bytes) return fail(bad + "has bytes that are not a hex string");
            // Stored as an ordinary string, so getString() and typeOf() do not tell it from one
            // written as text. The next save picks the form again from the content.
            out_.insert_or_assign(entryKey_, std::move(*bytes));
        }
        return true;
    }

    EntryMap& out_;
    Level level_ = Level::Start;
    int skipping_ = 0;  // depth inside a passed-over value; 0 when not in one
    std::string topKey_, entryKey_, type_;
    int members_ = 0;
    bool sawVersion_ = false, sawEntries_ = false;
    std::string error_;
};

}  // namespace

// Does no file access. Until load() is called the store is empty, whatever the file holds.
SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

// Values set while nothing is bound stay in the in-memory store. They are not carried over when a
// store is bound later.
SettingsStore& SettingsStore::current() {
    // Code that runs before the engine binds its store (or in a tool without one) still works.
    static SettingsStore memoryOnly{std::filesystem::path{}};
    SettingsStore* bound = boundStore();
    return bound ? *bound : memoryOnly;
}

// Only the raw pointer is kept, so the store must stay alive until another one or nullptr is
// bound.
void SettingsStore::bind(SettingsStore* store) {
    boundStore() = store;
}

void SettingsStore::load() {
    entries_.clear();
    dirty_ = false;
    damagedInPlace_ = false;
    if (file_.empty()) return;

    std::error_code ec;
    // Looks at the path itself without following links, so a link whose target is gone is not
    // taken for a first run.
    auto status = std::filesystem::symlink_status(file_, ec);
    // This test has to precede the one on ec, because a library may set ec for a missing file as
    // well, and a first run would then be reported as damage.
    if (status.type() == std::filesystem::file_type::not_found) return;  // first run: empty store
    if (ec) return startEmptyFromDamaged("cannot look at it: " + ec.message());

    std::string readError;
    auto text = readWholeFile(file_, kMaxFileBytes, &readError);
    // A file that cannot be read is handled like one that parses badly: moved aside if possible,
    // and the store starts empty.
    if (!text) return startEmptyFromDamaged(readError);
    // Syntax errors and invalid UTF-8 reach the reader's parse_error, never a throw.
    EntryMap parsed;
    // Parsing fills a local map, so a file that fails halfway contributes none of its entries.
    DocumentReader reader(parsed);
    const bool readWhole = json::sax_parse(*text, &reader);
    std::string why = reader.verdict();
    // Backstop: a parse that stopped early is never accepted, even if both required members had
    // been seen by then.
    if (why.empty() && !readWhole) why = "not valid JSON";
    if (!why.empty()) return startEmptyFromDamaged(why);
    entries_ = std::move(parsed);
}

void SettingsStore::startEmptyFromDamaged(const std::string& reason) {
    entries_.clear();
    // Starting empty does not count as a change, so no new file is written until a value is set.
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
    // The namespace qualifier selects the free function. Without it the name would find this
    // member, which has the same name but other parameters.
    std::optional<std::filesystem::path> dest = ovalune::moveDamagedAside(file_, error);
    if (dest) *movedTo = dest->string();
    return dest.has_value();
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

// All setters end here. An existing entry is replaced whatever its type was, so setFloat() on an
// int key turns it into a float entry.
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

// std::get_if yields null for another type, so a missing key and a wrong type both give def.
// Nothing is converted: a stored float 3.0 read as an int gives def, not 3.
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
    // The explicit std::string is required, as a string_view does not convert implicitly to the
    // variant's string. It also gives the store its own copy.
    put(key, std::string(value));
}

bool SettingsStore::hasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

SettingsStore::Type SettingsStore::typeOf(std::string_view key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return Type::None;
    // The numbers are positions in Value, that is int, float, string. Reordering or extending that
    // variant means changing this switch.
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
    // Deleting an absent key leaves the store clean, so it causes no write at the next save.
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
    // Created as an object explicitly: a default json value is null, and an empty store would then
    // write "entries": null, which the reader refuses.
    json entries = json::object();
    // The map is sorted by key, so equal contents always give the same text.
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
            // The text form is used whenever possible. The hex form keeps other bytes exact, since
            // JSON text must be valid Unicode.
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

// The order matters: move a damaged file away first, then write, and clear dirty_ only after the
// write succeeded. Each failure returns with dirty_ still set, so the next call starts over. A
// clean store returns at once, even while a damaged file is still in place.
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
        // Cleared before the write: if that fails, the next save must not try to move a file that
        // has already gone.
        damagedInPlace_ = false;
        Log::write("Settings store: moved the damaged " + file_.string() + " to " + movedTo + ".");
    }
    if (!writeFileAtomic(file_, serialize(), &error)) return fail(error);
    dirty_ = false;
    // A non-empty text means an earlier save failed and was logged. Clearing it lets the same
    // cause be reported again if it returns.
    if (!lastSaveError_.empty()) {
        Log::write("Settings store: saved " + file_.string() + " again after the earlier failure.");
        lastSaveError_.clear();
    }
    return true;
}

}  // namespace ovalune
