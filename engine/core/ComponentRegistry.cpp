/*
 * Keeps two process-wide tables, component factories by name and reset functions, which static
 * registrar objects fill and create and runAll read.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <map>

namespace ovalune {

namespace {
std::map<std::string, ComponentRegistry::Factory, std::less<>>& factories() {
    // Built on first call, so registrars in other source files can add entries whatever order
    // static initialisation takes.
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> f;
    return f;
}
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> r;
    return r;
}
}  // namespace

// Assigning through the index means a second registration under one name replaces the first
// factory.
void ComponentRegistry::add(std::string_view name, Factory factory) { factories()[std::string(name)] = factory; }

std::unique_ptr<Component> ComponentRegistry::create(std::string_view name) {
    auto it = factories().find(name);
    return it == factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::has(std::string_view name) { return factories().find(name) != factories().end(); }

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    for (auto& [n, f] : factories()) out.push_back(n);
    return out;
}

void StaticResets::add(void (*reset)()) { resets().push_back(reset); }

void StaticResets::runAll() {
    ClassInfo::restoreAllStatics();
    for (auto r : resets()) r();
}

}  // namespace ovalune
