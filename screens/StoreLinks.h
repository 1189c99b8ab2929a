// StoreLinks: the store pages the menus open: the game's own page and the maker's page.
#pragma once

#include <string>

namespace ovalune {

class StoreLinks {
public:
    /// <store.base>/store/apps/details?id=<bundle identifier>
    static std::string gamePage();
    /// <store.base>/store/apps/developer?id=<store.developerId>
    static std::string developerPage();
};

}  // namespace ovalune
