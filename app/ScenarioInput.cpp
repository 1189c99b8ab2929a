// ScenarioInput: scripted pointer, key and text input, UI clicks and the character's walk.
#include "app/ScenarioInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <queue>
#include <vector>

#include "app/FieldPath.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/packages/AdSandbox.h"
#include "engine/packages/MovementInput.h"
#include "engine/packages/ThirdPersonMovement.h"
#include "engine/packages/VirtualInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PointerSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace ovalune {

namespace {

std::string shown(glm::vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
    return buf;
}

std::string shownMetres(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

template <class T>
T* enabledOn(const GameObject& g) {
    for (const auto& c : g.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !t->isDestroyed() && t->isEnabled()) return t;
    return nullptr;
}

/// The world point the pointer aims at on a scene object: what the pointer tests first.
std::optional<glm::vec3> worldPointOf(const GameObject& g) {
    if (auto* c = enabledOn<Collider2D>(g); c && c->simulated()) return c->bounds().center;
    if (auto* c = enabledOn<Collider>(g)) return c->bounds().center;
    if (auto* r = enabledOn<SpriteRenderer>(g)) return r->bounds().center;
    if (auto* r = enabledOn<Renderer>(g)) return r->bounds().center;
    return std::nullopt;
}

bool related(const GameObject* a, const GameObject& b) {
    return a && (a->transform().isChildOf(b.transform()) || b.transform().isChildOf(a->transform()));
}

/// True when a press at `at` reaches `target`, routed as the frame routes a real press: a
/// full-screen ad takes it first, then the UI (any raycast-target graphic, control or not), then
/// the colliders. It reaches `target` when it lands on it or within it, or on the control or
/// collider it is part of; otherwise `error` names what it would land on.
bool landsOn(glm::vec2 at, const GameObject& target, std::string& error) {
    auto refuse = [&](const std::string& what) {
        error = "the pointer at " + shown(at) + " lands on " + what + ", not on " + target.transform().path();
        return false;
    };
    if (AdSandbox* ads = AdSandbox::current(); ads && ads->screen())
        return refuse("the full-screen ad of " + ads->screen()->network);
    if (EventSystem* es = EventSystem::current()) {
        EventSystem::PressTarget ui = es->pressTarget(at);
        if (GameObject* top = ui.graphic ? &ui.graphic->gameObject() : nullptr) {
            GameObject* receiver = ui.receiver();
            // A bare graphic takes the press for itself only: a target inside it is covered.
            bool reached = top->transform().isChildOf(target.transform()) ||
                           (receiver != top && related(receiver, target));
            return reached || refuse(receiver->transform().path());
        }
    }
    GameObject* hit = nullptr;
    if (PointerSystem* ps = PointerSystem::current()) hit = ps->hitTest(at);
    return related(hit, target) || refuse(hit ? hit->transform().path() : std::string("nothing"));
}

// ---- walking

glm::vec2 ground(glm::vec3 v) {
    return {v.x, v.z};
}

/// The ground plane around the walk in square cells, each free or blocked for the character's
/// body (found lazily with overlap tests), and A* over it.
class WalkGrid {
  public:
    /// `margin`: the room beyond the start and the goal to walk around what stands between.
    WalkGrid(glm::vec2 from, glm::vec2 to, float margin, std::function<bool(glm::vec2)> blockedAt)
        : blockedAt_(std::move(blockedAt)) {
        constexpr int kMaxCells = 160;
        glm::vec2 lo = glm::min(from, to) - margin, hi = glm::max(from, to) + margin;
        cell_ = std::max(0.25f, std::max(hi.x - lo.x, hi.y - lo.y) / kMaxCells);
        origin_ = lo;
        nx_ = static_cast<int>(std::ceil((hi.x - lo.x) / cell_));
        nz_ = static_cast<int>(std::ceil((hi.y - lo.y) / cell_));
        state_.assign(static_cast<std::size_t>(nx_ * nz_), kUnknown);
        start_ = cellOf(from);
        goal_ = cellOf(to);
        state_[start_] = state_[goal_] = kFree;  // stands there already / is where to go
    }

    /// Waypoints from `from` to `to` on the ground plane (the last one is `to`); empty when the
    /// goal cannot be reached.
    std::vector<glm::vec2> path(glm::vec2 from, glm::vec2 to) {
        const int n = nx_ * nz_;
        std::vector<float> cost(static_cast<std::size_t>(n), std::numeric_limits<float>::infinity());
        std::vector<int> came(static_cast<std::size_t>(n), -1);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        auto h = [&](int c) {
            float dx = std::abs(float(c % nx_ - goal_ % nx_)), dz = std::abs(float(c / nx_ - goal_ / nx_));
            return std::max(dx, dz) + 0.4142f * std::min(dx, dz);
        };
        cost[start_] = 0;
        open.push({h(start_), start_});
        while (!open.empty()) {
            auto [f, c] = open.top();
            open.pop();
            if (c == goal_) break;
            if (f - h(c) > cost[c] + 1e-4f) continue;  // a stale entry
            int x = c % nx_, z = c / nx_;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((!dx && !dz) || !free(x + dx, z + dz)) continue;
                    if (dx && dz && (!free(x + dx, z) || !free(x, z + dz))) continue;  // no corner cutting
                    int nb = (z + dz) * nx_ + x + dx;
                    float g = cost[c] + (dx && dz ? 1.4142f : 1.0f);
                    if (g + 1e-4f >= cost[nb]) continue;
                    cost[nb] = g;
                    came[nb] = c;
                    open.push({g + h(nb), nb});
                }
        }
        if (came[goal_] < 0 && goal_ != start_) return {};
        std::vector<glm::vec2> cells;
        for (int c = goal_; c != start_; c = came[c]) cells.push_back(centre(c));
        std::reverse(cells.begin(), cells.end());
        if (!cells.empty()) cells.back() = to;
        else cells.push_back(to);
        // Keep only the corners: each waypoint is the farthest one in sight of the previous.
        std::vector<glm::vec2> out;
        glm::vec2 at = from;
        for (std::size_t i = 0; i < cells.size();) {
            std::size_t far = i;
            while (far + 1 < cells.size() && clear(at, cells[far + 1])) ++far;
            out.push_back(cells[far]);
            at = cells[far];
            i = far + 1;
        }
        return out;
    }

    /// No blocked cell along the segment.
    bool clear(glm::vec2 a, glm::vec2 b) {
        float len = glm::distance(a, b);
        int steps = std::max(1, static_cast<int>(std::ceil(len / (cell_ * 0.25f))));
        for (int i = 0; i <= steps; ++i) {
            int c = cellOf(glm::mix(a, b, float(i) / steps));
            if (!free(c % nx_, c / nx_)) return false;
        }
        return true;
    }

  private:
    static constexpr signed char kUnknown = -1, kFree = 0, kBlocked = 1;

    int cellOf(glm::vec2 p) const {
        int x = std::clamp(static_cast<int>((p.x - origin_.x) / cell_), 0, nx_ - 1);
        int z = std::clamp(static_cast<int>((p.y - origin_.y) / cell_), 0, nz_ - 1);
        return z * nx_ + x;
    }
    glm::vec2 centre(int c) const { return origin_ + (glm::vec2(c % nx_, c / nx_) + 0.5f) * cell_; }
    bool free(int x, int z) {
        if (x < 0 || z < 0 || x >= nx_ || z >= nz_) return false;
        signed char& s = state_[static_cast<std::size_t>(z * nx_ + x)];
        if (s == kUnknown) s = blockedAt_(centre(z * nx_ + x)) ? kBlocked : kFree;
        return s == kFree;
    }

    std::function<bool(glm::vec2)> blockedAt_;
    glm::vec2 origin_{0};
    float cell_ = 0.25f;
    int nx_ = 1, nz_ = 1;
    int start_ = 0, goal_ = 0;
    std::vector<signed char> state_;
};

/// (x, y) movement inputs that make ThirdPersonMovement walk along `dir` (ground plane, unit).
glm::vec2 axesFor(const ThirdPersonMovement& tpm, glm::vec2 dir) {
    auto flat = [](glm::vec3 v, glm::vec2 fallback) {
        glm::vec2 f(v.x, v.z);
        float len = glm::length(f);
        return len > 1e-4f ? f / len : fallback;
    };
    glm::vec2 forward(0, 1), right(1, 0);
    if (tpm.cameraRelative)
        if (Camera* cam = Camera::main()) {
            forward = flat(cam->transform().forward(), forward);
            right = flat(cam->transform().right(), glm::vec2(forward.y, -forward.x));
        }
    // dir = right * x + forward * y
    float det = right.x * forward.y - forward.x * right.y;
    glm::vec2 a = std::abs(det) > 1e-4f
                      ? glm::vec2(dir.x * forward.y - forward.x * dir.y, right.x * dir.y - dir.x * right.y) / det
                      : glm::vec2(glm::dot(dir, right), glm::dot(dir, forward));
    float len = glm::length(a);
    return len > 1e-6f ? a / len : glm::vec2(0.0f);
}

}  // namespace

ScenarioInput::ScenarioInput(std::function<void()> step, double dt) : step_(std::move(step)), dt_(dt) {}

std::optional<glm::vec2> ScenarioInput::screenPointOf(const GameObject& g, std::string& error) {
    const std::string path = g.transform().path();
    if (auto p = EventSystem::screenPointOf(g)) return p;
    std::optional<glm::vec3> world = worldPointOf(g);
    if (!world) {
        error = path + " has no UI rectangle, collider or renderer to aim at";
        return std::nullopt;
    }
    Camera* cam = Camera::main();
    if (!cam) {
        error = "there is no main camera to see " + path + " through";
        return std::nullopt;
    }
    glm::vec3 s = cam->worldToScreenPoint(*world);
    if (s.z <= 0) {
        error = path + " is behind the main camera";
        return std::nullopt;
    }
    return glm::vec2(s);
}

bool ScenarioInput::pointAt(std::string_view path, glm::vec2& at, GameObject*& target, std::string& error) {
    target = findObject(path, error);
    if (!target) return false;
    if (!target->activeInHierarchy()) {
        error = target->transform().path() + " is inactive";
        return false;
    }
    std::optional<glm::vec2> p = screenPointOf(*target, error);
    if (!p) return false;
    at = *p;
    if (at.x < 0 || at.y < 0 || at.x >= Screen::width() || at.y >= Screen::height()) {
        error = target->transform().path() + " is off the screen, at " + shown(at);
        return false;
    }
    return true;
}

bool ScenarioInput::press(std::string_view path, std::string& error) {
    glm::vec2 at;
    GameObject* target = nullptr;
    if (!pointAt(path, at, target, error) || !landsOn(at, *target, error)) return false;
    InputSource::pointerMove(at);
    InputSource::pointerButton(0, true);
    step_();
    return true;
}

bool ScenarioInput::release(std::string& error) {
    if (!Input::getMouseButton(0)) {
        error = "the pointer is not pressed";
        return false;
    }
    InputSource::pointerButton(0, false);
    step_();
    return true;
}

bool ScenarioInput::tap(std::string_view path, std::string& error) {
    if (!press(path, error)) return false;
    InputSource::pointerButton(0, false);
    step_();
    return true;
}

bool ScenarioInput::drag(std::string_view from, std::string_view to, double seconds, std::string& error) {
    glm::vec2 a, b;
    GameObject* source = nullptr;
    GameObject* target = nullptr;
    if (!pointAt(from, a, source, error) || !landsOn(a, *source, error)) return false;
    if (!pointAt(to, b, target, error)) return false;
    InputSource::pointerMove(a);
    InputSource::pointerButton(0, true);
    step_();
    int n = std::max(1, static_cast<int>(std::ceil(seconds / dt_ - 1e-9)));
    for (int i = 1; i <= n; ++i) {
        InputSource::pointerMove(glm::mix(a, b, float(i) / n));
        step_();
    }
    InputSource::pointerButton(0, false);
    step_();
    return true;
}

void ScenarioInput::key(KeyCode key, KeyAction action) {
    if (action != KeyAction::Up) {
        InputSource::key(key, true);
        step_();
    }
    if (action != KeyAction::Down) {
        InputSource::key(key, false);
        step_();
    }
}

void ScenarioInput::type(const std::string& text) {
    InputSource::text(text);
    step_();
}

bool ScenarioInput::click(std::string_view path, std::string& error) {
    GameObject* g = findObject(path, error);
    return g && EventSystem::click(*g, &error);
}

KeyCode ScenarioInput::keyNamed(std::string_view name, std::string& error) {
    KeyCode k = keyCodeFromName(name);
    if (k != KeyCode::None) return k;
    error = "unknown key '" + std::string(name) + "'";
    const EnumInfo& info = enumInfo<KeyCode>();
    for (const auto& n : info.names) {
        std::string_view candidate = n;
        if (candidate.size() == name.size() && candidate != "None" && candidate != "Count" &&
            std::equal(candidate.begin(), candidate.end(), name.begin(),
                       [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); })) {
            error += " (did you mean " + std::string(candidate) + "?)";
            return KeyCode::None;
        }
    }
    error += " (keys: Escape, Return, Space, Backspace, Tab, A..Z, Alpha0..Alpha9, UpArrow, DownArrow, "
             "LeftArrow, RightArrow, F1..F12, LeftShift, LeftControl, LeftAlt, ...)";
    return KeyCode::None;
}

bool ScenarioInput::walkTo(std::string_view path, double seconds, std::string& error) {
    GameObject* goalObject = findObject(path, error);
    if (!goalObject) return false;
    ThirdPersonMovement* mover = nullptr;
    std::string several;
    for (ThirdPersonMovement* t : findObjectsOfType<ThirdPersonMovement>()) {
        if (!enabledOn<MovementInput>(t->gameObject())) continue;
        if (mover) several += (several.empty() ? mover->transform().path() : std::string()) + ", " + t->transform().path();
        else mover = t;
    }
    if (!mover) {
        error = "there is no player character (an active ThirdPersonMovement with a MovementInput)";
        return false;
    }
    if (!several.empty()) {
        error = "there are several player characters: " + several;
        return false;
    }
    Ref<ThirdPersonMovement> character(mover);
    Ref<MovementInput> input(enabledOn<MovementInput>(mover->gameObject()));
    Ref<GameObject> goal(goalObject);
    const std::string who = mover->transform().path(), where = goalObject->transform().path();
    const std::string hAxis = input.get()->horizontalInput.axis, vAxis = input.get()->verticalInput.axis;
    auto rest = [&] {
        VirtualInput::setAxis(hAxis, 0);
        VirtualInput::setAxis(vAxis, 0);
    };

    // The body the planner keeps clear: the controller's capsule as a box, above the step height
    // so the floor and low steps do not count.
    auto blockedAt = [&](glm::vec2 p) {
        ThirdPersonMovement* t = character.get();
        GameObject* target = goal.get();
        if (!t) return false;
        float radius = 0.3f, feet = t->transform().position().y, top = feet + 1.8f, stepUp = 0.3f;
        if (auto* cc = enabledOn<CharacterController>(t->gameObject())) {
            Bounds b = cc->bounds();
            radius = std::max(b.extents.x, b.extents.z);
            feet = b.min().y;
            top = b.max().y;
            stepUp = cc->stepOffset;
        }
        float low = feet + stepUp + 0.05f;
        if (top <= low) top = low + 0.1f;
        glm::vec3 centre(p.x, (low + top) * 0.5f, p.y), half(radius + 0.02f, (top - low) * 0.5f, radius + 0.02f);
        for (Collider* c : Physics::overlapBox(centre, half, glm::quat(1, 0, 0, 0), Physics::AllLayers, false)) {
            const Transform& ct = c->transform();
            if (ct.isChildOf(t->transform()) || (target && ct.isChildOf(target->transform()))) continue;
            return true;
        }
        return false;
    };

    std::vector<glm::vec2> route;
    std::size_t next = 0;
    bool noWay = false;
    auto plan = [&](glm::vec2 from, glm::vec2 to) {
        // Near first (fine cells, few overlap tests); a long way round only when that fails.
        for (float margin : {6.0f, 16.0f}) {
            WalkGrid grid(from, to, margin, blockedAt);
            route = grid.path(from, to);
            if (!route.empty()) break;
        }
        noWay = route.empty();
        if (noWay) route = {to};  // nothing better: straight on (and the timeout tells)
        next = 0;
    };

    const double startTime = Time::timeAsDouble();
    const float startReal = Time::unscaledTime();
    double checkTime = startTime;
    glm::vec2 checkPos = ground(mover->transform().position());
    plan(checkPos, ground(goalObject->transform().position()));
    for (;;) {
        ThirdPersonMovement* t = character.get();
        GameObject* target = goal.get();
        if (!t || !t->isActiveAndEnabled() || !target) {
            rest();
            error = (!t ? who + " was destroyed" : !target ? where + " was destroyed" : who + " stopped being active") +
                    " during the walk";
            return false;
        }
        glm::vec2 pos = ground(t->transform().position()), to = ground(target->transform().position());
        float distance = glm::distance(pos, to);
        if (distance <= kArriveRadius) {
            rest();
            return true;
        }
        double elapsed = Time::timeAsDouble() - startTime;
        if (elapsed >= seconds - 1e-9 || Time::unscaledTime() - startReal >= 10 * seconds + 1) {
            rest();
            error = who + " did not reach " + where + " within " + shownMetres(float(seconds)) + " s: it stands " +
                    shownMetres(distance) + " m from it, at (" + shownMetres(pos.x) + ", " + shownMetres(pos.y) + ")";
            if (noWay) error += "; no way around the colliders in between was found";
            MovementInput* in = input.get();
            if (in && (!in->horizontalInput.useInput || !in->verticalInput.useInput))
                error += "; its movement input is switched off";
            if (t->lockMovement) error += "; its movement is locked";
            return false;
        }
        // Stuck against something (unless no way was found: nothing to gain), or the target
        // moved: plan again.
        if (Time::timeAsDouble() - checkTime >= 1.0) {
            bool moved = glm::distance(route.back(), to) > kArriveRadius;
            if (moved || (!noWay && glm::distance(pos, checkPos) < 0.1f)) plan(pos, to);
            checkTime = Time::timeAsDouble();
            checkPos = pos;
        }
        while (next + 1 < route.size() && glm::distance(pos, route[next]) < 0.2f) ++next;
        glm::vec2 aim = next + 1 == route.size() ? to : route[next];
        glm::vec2 d = aim - pos;
        float len = glm::length(d);
        glm::vec2 axes = len > 1e-5f ? axesFor(*t, d / len) : glm::vec2(0.0f);
        // Slow down on the last stretch so one frame's step does not carry past the target.
        float stepLength = t->moveSpeed * float(dt_) * std::max(Time::timeScale(), 0.0f);
        if (next + 1 == route.size() && stepLength > 1e-6f) axes *= std::clamp(len / stepLength, 0.2f, 1.0f);
        VirtualInput::setAxis(hAxis, axes.x);
        VirtualInput::setAxis(vAxis, axes.y);
        step_();
    }
}

}  // namespace ovalune
