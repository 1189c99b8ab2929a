// SettingsStore: the game's persistent, typed key-value settings store, saved atomically to one JSON file.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ovalune {

/// Typed entries (int, float, string) that survive restarts. A key written as one type does not read
/// as another: reading it as another type gives the default. Changes stay in memory (and mark the
/// store dirty) until save(), which the engine calls at the end of every frame that changed something
/// and at quit. A damaged file is moved aside and the store starts empty; a failed save keeps every
/// value and the dirty flag so the next save retries. Not thread-safe: use it from the frame loop.
class SettingsStore {
  public:
    enum class Type { None, Int, Float, String };

    /// A store backed by `file`; an empty path makes an in-memory store that never writes.
    explicit SettingsStore(std::filesystem::path file);

    /// Replaces the contents with the file's (a missing file gives an empty store). Clears dirty.
    void load();

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string def = "") const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    /// True for any stored entry, including an empty string.
    bool hasKey(std::string_view key) const;
    /// The stored type of `key`, Type::None when absent.
    Type typeOf(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();
    /// Every stored key, in order (a session recording writes them out).
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& e : entries_) out.push_back(e.first);
        return out;
    }

    /// Writes the file atomically when dirty; true on success or when nothing changed (no I/O then).
    bool save();
    bool dirty() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

    /// The store game code reaches: the one bound by the engine, else a process-wide in-memory store.
    static SettingsStore& current();
    /// Binds `store` as current(); nullptr goes back to the in-memory store. Does not take ownership.
    static void bind(SettingsStore* store);

    /// Largest settings file load() accepts; a larger one counts as damaged.
    static constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;

  private:
    using Value = std::variant<int, float, std::string>;

    void put(std::string_view key, Value value);
    void startEmptyFromDamaged(const std::string& reason);
    bool moveDamagedAside(std::string* movedTo, std::string* error);
    std::string serialize() const;

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> entries_;
    bool dirty_ = false;
    /// Set when a damaged file could not be moved aside: saving must not overwrite it until it is.
    bool damagedInPlace_ = false;
    /// The last save failure already logged; empty once a save succeeds.
    std::string lastSaveError_;
};

}  // namespace ovalune
