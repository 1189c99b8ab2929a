// Watched: a value whose writes bump a counter, so a system that caches what it built from the
// value (a physics world's shapes) notices code that assigns the field directly. Only whole
// assignments write; members are read-only through it, so no write can slip past the counter.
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
    /// Read access to the value's members (`size->x`); writes go through assignment, so they count.
    const T& get() const { return v_; }
    const T* operator->() const { return &v_; }
    friend bool operator==(const Watched& a, const T& b) { return a.v_ == b; }
    /// The stored value for the field visitor (which bumps the counter itself).
    T& raw() { return v_; }

private:
    T v_;
};

}  // namespace ovalune
