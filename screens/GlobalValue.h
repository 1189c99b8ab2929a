// GlobalValue: the saved coin total and player index in the settings store, and their key names.
#pragma once

#include <string>

namespace ovalune {

class GlobalValue {
public:
    static inline const std::string Coins = "coins";  // not used by the game
    static inline const std::string TotalScore = "TotalScore";
    static inline const std::string PlayerId = "PlayerIndex";

    /// The coin total stored under "TotalScore"; 0 when absent.
    static int SavedCoins();
    static void setSavedCoins(int coins);
    /// The integer under "PlayerIndex"; 0 when absent.
    static int PlayerIndex();
    static void setPlayerIndex(int index);
};

}  // namespace ovalune
