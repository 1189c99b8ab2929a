// LiveList: the live (enabled, on an active object) instances of a component class, kept by
// the class itself in OnEnable/OnDisable, so that per-frame lookups (the main camera, the
// canvases to lay out) do not walk every object of the scene.
#pragma once

#include <algorithm>
#include <vector>

namespace ovalune {

template <class T>
class LiveList {
public:
    /// In the order they went live (scene order for a freshly loaded scene).
    static const std::vector<T*>& items() { return list(); }
    static void add(T* t) {
        auto& l = list();
        if (std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
    }
    /// Every instance leaves in OnDisable, which the engine calls before it destroys a live one.
    static void remove(T* t) { std::erase(list(), t); }

private:
    static std::vector<T*>& list() {
        static std::vector<T*> l;
        return l;
    }
};

}  // namespace ovalune
