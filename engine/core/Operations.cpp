// Operations: the per-class operation tables and the registry of classes by name.
#include "engine/core/Operations.h"

#include <map>
#include <memory>

namespace ovalune {

const OperationTable::Entry* OperationTable::find(std::string_view name, std::size_t arity) const {
    // The latest entry wins: a subclass's own operation replaces one it inherited.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->name == name && it->arity == arity) return &*it;
    return nullptr;
}

bool OperationTable::has(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return true;
    return false;
}

std::string OperationTable::signatures(std::string_view name) const {
    std::string s;
    for (const Entry& e : entries_)
        if (name.empty() || e.name == name) s += (s.empty() ? "" : ", ") + e.signature;
    return s;
}

void OperationTable::merge(const OperationTable& other) {
    entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
    if (other.text) text = other.text;
}

namespace detail {
void failOperationSelf(const char* className, const Object* self) {
    throw NullReferenceError(std::string("an operation of ") + className + " was called on " +
                             (self ? "a " + std::string(self->typeName()) : std::string("nothing")));
}
}  // namespace detail

namespace {
// Registration runs during static initialisation: the map is built on first use.
std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>>& classes() {
    static std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> c;
    return c;
}
}  // namespace

const ClassInfo* ClassInfo::find(std::string_view name) {
    auto it = classes().find(name);
    return it == classes().end() ? nullptr : it->second.get();
}

void ClassInfo::extend(std::string_view name, const OperationTable& ops, void (*staticsFn)(Fields&)) {
    auto& slot = classes()[std::string(name)];
    if (!slot) {
        slot = std::make_unique<ClassInfo>();
        slot->name = name;
    }
    slot->operations.merge(ops);
    if (staticsFn) slot->statics.push_back(staticsFn);
}

}  // namespace ovalune
