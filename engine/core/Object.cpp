/*
 * Gives each Object a slot and generation on construction and takes them back on retirement. Freed
 * slots are reused, last freed first, and the raised generation keeps old ids from matching the
 * new occupant.
 */
#include "engine/core/Object.h"

namespace ovalune {

namespace {
std::size_t live = 0;
}

Object::Object() { ObjectRegistry::add(*this); }

Object::~Object() { ObjectRegistry::retire(*this); }

std::vector<ObjectRegistry::Slot>& ObjectRegistry::slots() {
    static std::vector<Slot> s(1);  // slot 0 stays "none"
    return s;
}

std::vector<std::uint32_t>& ObjectRegistry::freeSlots() {
    static std::vector<std::uint32_t> f;
    return f;
}

void ObjectRegistry::add(Object& o) {
    auto& s = slots();
    auto& f = freeSlots();
    std::uint32_t slot;
    if (!f.empty()) {
        slot = f.back();
        f.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(s.size());
        s.emplace_back();
    }
    s[slot].ptr = &o;
    o.id_ = ObjectId{slot, s[slot].gen};
    ++live;
}

void ObjectRegistry::retire(Object& o) {
    // The id is cleared below, so the destructor's call does nothing for an object retired
    // earlier.
    if (!o.id_) return;
    auto& s = slots();
    Slot& e = s[o.id_.slot];
    if (e.gen == o.id_.gen && e.ptr == &o) {
        e.ptr = nullptr;
        ++e.gen;
        // On wrap-around generation 0 is skipped, as a default ObjectId carries it.
        if (e.gen == 0) e.gen = 1;
        freeSlots().push_back(o.id_.slot);
        --live;
    }
    o.id_ = ObjectId{};
}

std::size_t ObjectRegistry::liveCount() { return live; }

}  // namespace ovalune
