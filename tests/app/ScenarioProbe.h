// ScenarioProbe: a test-only component with one field of every kind the scenario runner reaches
// (array, nested record, enum, references, statics), operations, a message and a text reader.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Operations.h"
#include "engine/core/Reflection.h"
#include "engine/io/SettingsStore.h"

namespace ovalune::test {

// Makes a component's members reachable by name at run time. The fields and statics functions tie
// names to variables, while operations and messages tie names to methods. Most paths meet in
// count: Awake adds a stored bonus to it, Add and Bump raise it, and shownText prints it, so a
// test can change it one way and read it back another.
OVALUNE_ENUM(ProbeKind, _2d, _3d)

struct ProbeLevel {
    ProbeKind kind = ProbeKind::_2d;
    int stars = 0;
    Ref<GameObject> panel;
    // A record lists its own members, which is what lets a path go on into an element of levels or
    // into current.
    void fields(Fields& f) {
        f("kind", kind);
        f("stars", stars);
        f("panel", panel);
    }
};

class ScenarioProbe : public Behaviour {
    OVALUNE_COMPONENT(ScenarioProbe)
  public:
    int count = 0;
    float speed = 1.5f;
    bool ready = false;
    std::string label = "probe";
    ProbeKind kind = ProbeKind::_2d;
    std::vector<int> Stars;
    std::vector<ProbeLevel> levels;
    ProbeLevel current;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> targets;
    glm::vec3 offset{0.0f};
    Color tint{1, 1, 1, 1};

    // Shared by all instances and declared here without a value, so one source file has to define
    // both statics.
    static int sCount;
    static std::string sName;

    // These strings are the names scripts use, so renaming one breaks the scripts that mention it.
    void fields(Fields& f) override {
        f("count", count);
        f("speed", speed);
        f("ready", ready);
        f("label", label);
        f("kind", kind);
        f("Stars", Stars);
        f("levels", levels);
        f("current", current);
        f("target", target);
        f("targets", targets);
        f("offset", offset);
        f("tint", tint);
    }
    static void statics(Fields& f) {
        f("sCount", sCount);
        f("sName", sName);
    }
    static void operations(Operations<ScenarioProbe>& o) {
        o.on("Add", &ScenarioProbe::Add);
        o.on("Rename", &ScenarioProbe::Rename);
        o.on("Aim", &ScenarioProbe::Aim);
        o.on("IPulse", &ScenarioProbe::IPulse);
        o.on("Fail", &ScenarioProbe::Fail);
        o.onStatic("ResetCount", &ScenarioProbe::ResetCount);
        o.text(&ScenarioProbe::shownText);
    }
    static void messages(Messages<ScenarioProbe>& m) { m.on("Bump", &ScenarioProbe::Bump); }

    // Settings stored before the scene loads are seen here.
    void Awake() override { count += SettingsStore::current().getInt("probe.bonus"); }

    // Raises the object's count by n but the shared sCount by one per call.
    void Add(int n) {
        count += n;
        ++sCount;
    }
    void Rename(const std::string& name) { label = name; }
    void Aim(GameObject* g) { target = g; }
    // Clears ready at once and sets it after the delay. The namespace prefix is needed because the
    // parameter hides the function of the same name.
    Routine IPulse(float seconds) {
        ready = false;
        co_await ovalune::seconds(seconds);
        ready = true;
    }
    void Fail() { throw std::runtime_error("boom"); }
    void Bump(int n) { count += n; }
    static void ResetCount() { sCount = 0; }
    std::string shownText() const { return label + ": " + std::to_string(count); }
};

}  // namespace ovalune::test
