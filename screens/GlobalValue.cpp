// GlobalValue: coin total and player index in the settings store.
#include "screens/GlobalValue.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Operations.h"
#include "engine/core/Reflection.h"
#include "engine/io/SettingsStore.h"

namespace ovalune {

int GlobalValue::SavedCoins() { return SettingsStore::current().getInt(TotalScore, 0); }
void GlobalValue::setSavedCoins(int coins) { SettingsStore::current().setInt(TotalScore, coins); }
int GlobalValue::PlayerIndex() { return SettingsStore::current().getInt(PlayerId, 0); }
void GlobalValue::setPlayerIndex(int index) { SettingsStore::current().setInt(PlayerId, index); }

namespace {
/// A static integer property: reads and writes the settings store under the key it names.
struct StoredInt {
    const std::string* key;
};
StoredInt savedCoins{&GlobalValue::TotalScore};
StoredInt playerIndex{&GlobalValue::PlayerId};
}  // namespace

template <>
struct FieldCodec<StoredInt> {
    static void write(const StoredInt& p, Json& out, WriteContext&) {
        out = SettingsStore::current().getInt(*p.key, 0);
    }
    static void read(const Json& j, StoredInt& p, ReadContext& ctx) {
        int v = 0;
        FieldCodec<int>::read(j, v, ctx);
        SettingsStore::current().setInt(*p.key, v);
    }
    static const char* typeName() { return "int"; }
};

void GlobalValue::statics(Fields& f) {
    f("Coins", Coins);
    f("TotalScore", TotalScore);
    f("PlayerId", PlayerId);
    f("SavedCoins", savedCoins);
    f("PlayerIndex", playerIndex);
}

OVALUNE_REGISTER_CLASS(GlobalValue)

}  // namespace ovalune
