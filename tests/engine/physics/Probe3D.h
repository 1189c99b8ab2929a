// Probe3D: the 3D test scene kit: a component that records the trigger, contact and character
// callbacks it hears, and a fixture with builders for boxes, floors and characters.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineHarness.h"

namespace ovalune::test {

struct Heard3D {
    std::string event;  // "TriggerEnter", "CollisionStay", "ControllerHit", ...
    std::string self;   // the receiving object's name
    std::string other;  // the other side's object name ("null" when destroyed)
    float fixedTime;
    glm::vec3 normal{0};  // first contact normal (collisions) or the hit normal (controller hits)
};

class Probe3D : public Behaviour {
    OVALUNE_COMPONENT(Probe3D)

public:
    static std::vector<Heard3D>& heard() {
        static std::vector<Heard3D> h;
        return h;
    }
    static int count(const std::string& event, const std::string& self) {
        return static_cast<int>(std::count_if(heard().begin(), heard().end(),
                                              [&](const Heard3D& h) { return h.event == event && h.self == self; }));
    }
    static std::vector<Heard3D> of(const std::string& event, const std::string& self) {
        std::vector<Heard3D> out;
        for (const Heard3D& h : heard())
            if (h.event == event && h.self == self) out.push_back(h);
        return out;
    }
    static std::vector<std::string> events(const std::string& self) {
        std::vector<std::string> out;
        for (const Heard3D& h : heard())
            if (h.self == self) out.push_back(h.event + ":" + h.other);
        return out;
    }

    void OnTriggerEnter(Collider* o) override { add("TriggerEnter", o); }
    void OnTriggerStay(Collider* o) override { add("TriggerStay", o); }
    void OnTriggerExit(Collider* o) override { add("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override { add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { add("CollisionExit", c); }
    void OnMouseDown() override { heard().push_back({"MouseDown", name(), "", Time::fixedTime(), {}}); }
    void OnControllerColliderHit(const ControllerColliderHit& h) override {
        heard().push_back({"ControllerHit", name(), h.gameObject() ? h.gameObject()->name() : "null", Time::fixedTime(),
                           h.normal});
    }

private:
    void add(const char* event, Collider* o) {
        heard().push_back({event, name(), o ? o->name() : "null", Time::fixedTime(), {}});
    }
    void add(const char* event, const Collision& c) {
        heard().push_back({event, name(), c.gameObject() ? c.gameObject()->name() : "null", Time::fixedTime(),
                           c.contacts.empty() ? glm::vec3(0) : c.contacts[0].normal});
    }
};

class Physics3DFixture : public EngineHarness {
public:
    enum class Body { None, Kinematic, Dynamic };

protected:
    void SetUp() override {
        Probe3D::heard().clear();
        EngineHarness::SetUp();
        loadBuilt("World", [] {});
    }

    /// An object with a probe and a box collider, static unless `body` adds a Rigidbody.
    GameObject& box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger = false,
                    Body body = Body::None) {
        GameObject& g = GameObject::create(name);
        g.transform().setPosition(at);
        g.addComponent<Probe3D>();
        if (body != Body::None) g.addComponent<Rigidbody>().isKinematic = body == Body::Kinematic;
        BoxCollider& c = g.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return g;
    }
    /// A 40 x 1 x 40 floor whose top is at y = 0.
    GameObject& floor() { return box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    /// A character (radius 0.5, height 2, skin 0.08) standing with its feet at `feet`.
    CharacterController& character(glm::vec3 feet, const std::string& name = "Mother") {
        GameObject& g = GameObject::create(name);
        g.transform().setPosition(feet + glm::vec3(0, 1 + 0.08f, 0));
        g.addComponent<Probe3D>();
        return g.addComponent<CharacterController>();
    }

    int logCount(const std::string& part) const {
        return static_cast<int>(std::count_if(logLines().begin(), logLines().end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
};

}  // namespace ovalune::test
