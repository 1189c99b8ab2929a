// GlobalValue: the saved coin total and player index in the settings store, and their key names.
#pragma once

#include <string>

namespace ovalune {

class Fields;

class GlobalValue {
public:
    // Key names; plain statics as the game has them (a new engine puts them back).
    static inline std::string Coins = "coins";  // not used by the game
    static inline std::string TotalScore = "TotalScore";
    static inline std::string PlayerId = "PlayerIndex";

    /// The coin total stored under the key in TotalScore; 0 when absent.
    static int SavedCoins();
    static void setSavedCoins(int coins);
    /// The integer under "PlayerIndex"; 0 when absent.
    static int PlayerIndex();
    static void setPlayerIndex(int index);

    /// The key names, and SavedCoins and PlayerIndex as the stored integers they read and write.
    static void statics(Fields& f);
};

}  // namespace ovalune
