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

// An overridden operation is listed along with the one that replaced it, since merge() keeps
// inherited entries.
std::string OperationTable::signatures(std::string_view name) const {
    std::string s;
    for (const Entry& e : entries_)
        if (name.empty() || e.name == name) s += (s.empty() ? "" : ", ") + e.signature;
    return s;
}

// Appended entries win over those already here, as find() searches from the back. A class must
// therefore call inherit() before its own on() calls, or the base's version of an operation with
// the same name and arity would be found first. A table without a text reader leaves the present
// one in place.
void OperationTable::merge(const OperationTable& other) {
    entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
    if (other.text) text = other.text;
}

namespace detail {
// Reached from Operations<T>::selfAs() when the cast to T fails, for a null `self` as well as for
// an object of another class.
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

// A class with both operations and statics comes here twice from add(): first with its table and a
// null `staticsFn`, then with an empty table and its statics. Both calls must land in the same
// slot, so an existing entry is extended, not replaced.
void ClassInfo::extend(std::string_view name, const OperationTable& ops, void (*staticsFn)(Fields&)) {
    auto& slot = classes()[std::string(name)];
    if (!slot) {
        slot = std::make_unique<ClassInfo>();
        slot->name = name;
    }
    slot->operations.merge(ops);
    if (!staticsFn) return;
    slot->statics.push_back(staticsFn);
    // Registration runs before any engine does: what the statics hold now is their initial state.
    class Snapshot final : public Fields {
      public:
        explicit Snapshot(std::vector<StaticSnapshot>& out) : out_(out) {}

      protected:
        void visit(const char* name, void* value, const FieldType& type) override {
            // Keeps the address of the static beside a copy of its value, so restoreAllStatics()
            // can write back without visiting the class again.
            out_.push_back({name, value, &type, type.copy ? type.copy(value) : nullptr});
        }

      private:
        std::vector<StaticSnapshot>& out_;
    } snapshot(slot->snapshots_);
    staticsFn(snapshot);
}

void ClassInfo::restoreAllStatics() {
    for (auto& [name, info] : classes())
        for (const StaticSnapshot& s : info->snapshots_)
            if (s.initial) s.type->assign(s.value, s.initial.get());
}

std::vector<std::string> ClassInfo::staticsWithoutSnapshot() {
    std::vector<std::string> out;
    for (auto& [name, info] : classes())
        for (const StaticSnapshot& s : info->snapshots_)
            if (!s.initial) out.push_back(name + "." + s.name);
    return out;
}

}  // namespace ovalune
