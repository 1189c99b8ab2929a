// AppConfig: the application's configuration: config.json in the data directory, then --set KEY=VALUE.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ovalune {

/// String values by key. Sources apply in call order, later ones winning: the engine loads
/// config.json first, then applies each --set override. A key never set reads as its default.
class AppConfig {
  public:
    struct KeyInfo {
        std::string_view key;
        std::string_view defaultValue;
        std::string_view description;
    };

    /// Merges a JSON object of string keys to string/number/bool values (numbers and bools are kept
    /// as their JSON text: 3, 0.5, true). A missing file is fine; a malformed one (not JSON, nested
    /// values, not a regular file, over kMaxFileBytes) gets one log line and changes nothing. A value
    /// a key cannot take (a store.base that is not an http(s) address) gets one log line and keeps
    /// the value before; the other keys apply.
    void loadFile(const std::filesystem::path& file);
    /// Applies "KEY=VALUE" (split at the first '='; VALUE may be empty). False, with a log line,
    /// when there is no '=', KEY is empty or the key cannot take VALUE.
    bool applyOverride(std::string_view keyEqualsValue);
    /// The value set for `key`, else its default from knownKeys(), else "".
    std::string get(std::string_view key) const;
    /// True when `key` was set by the file, an override or set(); defaults do not count.
    bool has(std::string_view key) const;
    void set(std::string_view key, std::string_view value);

    /// Every key the game reads, with its default and a one-line description, in a stable order.
    static const std::vector<KeyInfo>& knownKeys();

    /// The configuration the engine bound, else a process-wide one holding only the defaults.
    static AppConfig& current();
    /// Binds `config` as current(); nullptr goes back to the defaults. Does not take ownership.
    static void bind(AppConfig* config);

    /// Largest config.json loadFile() reads.
    static constexpr std::size_t kMaxFileBytes = 1024u * 1024u;

  private:
    void warnIfUnknown(std::string_view key, std::string_view source) const;
    /// False, with a log line, when `key` cannot take `value`.
    bool acceptable(std::string_view key, std::string_view value, std::string_view source) const;

    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace ovalune
