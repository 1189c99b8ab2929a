// Probe2D: the 2D test scene kit: a component that records the contact, trigger and pointer
// callbacks it hears, and a fixture with an orthographic main camera and collider builders.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "support/EngineHarness.h"

namespace ovalune::test {

/// One callback as a probe heard it.
struct Heard {
    std::string event;  // "TriggerEnter", "CollisionStay", "MouseDown", ...
    std::string self;   // the receiving object's name
    std::string other;  // the other side's object name ("null" when destroyed), "" for the pointer
    float fixedTime;    // Time::fixedTime() when heard
    Collision2D collision;
};

class Probe2D : public Behaviour {
    OVALUNE_COMPONENT(Probe2D)

public:
    static std::vector<Heard>& heard() {
        static std::vector<Heard> h;
        return h;
    }
    static int count(const std::string& event, const std::string& self) {
        int n = 0;
        for (const Heard& h : heard()) n += h.event == event && h.self == self;
        return n;
    }
    static std::vector<Heard> of(const std::string& event, const std::string& self) {
        std::vector<Heard> out;
        for (const Heard& h : heard())
            if (h.event == event && h.self == self) out.push_back(h);
        return out;
    }
    /// Called after each callback is recorded (to destroy or disable things from a handler).
    std::function<void(const Heard&)> then;

    void OnTriggerEnter2D(Collider2D* o) override { add("TriggerEnter", o); }
    void OnTriggerStay2D(Collider2D* o) override { add("TriggerStay", o); }
    void OnTriggerExit2D(Collider2D* o) override { add("TriggerExit", o); }
    void OnCollisionEnter2D(const Collision2D& c) override { add("CollisionEnter", c); }
    void OnCollisionStay2D(const Collision2D& c) override { add("CollisionStay", c); }
    void OnCollisionExit2D(const Collision2D& c) override { add("CollisionExit", c); }
    void OnMouseDown() override { add("MouseDown"); }
    void OnMouseDrag() override { add("MouseDrag"); }
    void OnMouseUp() override { add("MouseUp"); }
    void OnMouseUpAsButton() override { add("MouseUpAsButton"); }

private:
    void add(const char* event, Collider2D* o) { record({event, name(), o ? o->name() : "null", Time::fixedTime(), {}}); }
    void add(const char* event, const Collision2D& c) {
        record({event, name(), c.gameObject() ? c.gameObject()->name() : "null", Time::fixedTime(), c});
    }
    void add(const char* event) { record({event, name(), "", Time::fixedTime(), {}}); }
    void record(Heard h) {
        heard().push_back(h);
        if (then) then(h);
    }
};

class Physics2DFixture : public EngineHarness {
protected:
    void SetUp() override {
        Probe2D::heard().clear();
        EngineHarness::SetUp();
        loadBuilt("Room", [] {});
        GameObject& cam = GameObject::create("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 0, -10});
        Camera& c = cam.addComponent<Camera>();
        c.orthographic = true;
        c.orthographicSize = 5;
        camera = &c;
    }

    /// An object with a probe and a box collider (static unless a body type is given).
    GameObject& box(const std::string& name, glm::vec2 at, glm::vec2 size, bool trigger = false,
                    std::optional<RigidbodyType2D> body = std::nullopt) {
        GameObject& g = GameObject::create(name);
        g.transform().setPosition({at, 0});
        g.addComponent<Probe2D>();
        if (body) {
            Rigidbody2D& rb = g.addComponent<Rigidbody2D>();
            rb.bodyType = *body;
            if (*body == RigidbodyType2D::Kinematic) rb.gravityScale = 0;
        }
        BoxCollider2D& c = g.addComponent<BoxCollider2D>();
        c.size = size;
        c.isTrigger = trigger;
        return g;
    }

    glm::vec2 screenOf(glm::vec2 world) const { return glm::vec2(camera->worldToScreenPoint({world, 0})); }
    /// Puts the pointer over a world point (seen at the next frame).
    void pointAt(glm::vec2 world) { InputSource::pointerMove(screenOf(world)); }

    Camera* camera = nullptr;
};

}  // namespace ovalune::test
