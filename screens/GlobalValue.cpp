// GlobalValue: coin total and player index in the settings store.
#include "screens/GlobalValue.h"

#include "engine/io/SettingsStore.h"

namespace ovalune {

int GlobalValue::SavedCoins() { return SettingsStore::current().getInt(TotalScore, 0); }
void GlobalValue::setSavedCoins(int coins) { SettingsStore::current().setInt(TotalScore, coins); }
int GlobalValue::PlayerIndex() { return SettingsStore::current().getInt(PlayerId, 0); }
void GlobalValue::setPlayerIndex(int index) { SettingsStore::current().setInt(PlayerId, index); }

}  // namespace ovalune
