// StoreLinks: the store pages the menus open: the game's own page, the maker's page, rate and like.
#pragma once

#include <string>

namespace ovalune {

class StoreLinks {
  public:
    /// <store.base>/store/apps/details?id=<bundle identifier>
    static std::string gamePage();
    /// <store.base>/store/apps/developer?id=<store.developerId>
    static std::string developerPage();
    /// What the rate buttons open: links.rate, or the game's page when that is empty.
    static std::string ratePage();
    /// What the like button opens: links.like, or the game's page when that is empty.
    static std::string likePage();
};

}  // namespace ovalune
