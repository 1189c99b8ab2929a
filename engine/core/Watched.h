// Watched: a value whose writes bump a counter, so a system that caches what it built from the
// value (a physics world's shapes) notices code that assigns the field directly.
#pragma once

#include <cstdint>

namespace ovalune {

template <class T, std::uint64_t& Counter>
class Watched {
public:
    Watched(T v = T{}) : v_(v) {}  // NOLINT: reads and writes as a plain T
    Watched& operator=(T v) {
        if (!(v == v_)) {
            v_ = v;
            ++Counter;
        }
        return *this;
    }
    operator T() const { return v_; }  // NOLINT
    /// The stored value for the field visitor (which bumps the counter itself).
    T& raw() { return v_; }

private:
    T v_;
};

}  // namespace ovalune
