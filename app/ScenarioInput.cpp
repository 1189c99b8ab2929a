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

std::string shownGround(glm::vec2 p) {
    return "(" + shownMetres(p.x) + ", " + shownMetres(p.y) + ")";
}

/// The ground plane around the walk in square cells, each free or blocked for the character's
/// body (found lazily with overlap tests, so only the cells a search visits cost a test), and A*
/// over it.
class WalkGrid {
  public:
    static constexpr float kCell = 0.25f;       // metres
    static constexpr float kGoalReach = 2.5f;   // how far from a target inside a solid to look for ground

    /// `margin`: the room beyond the start and the goal to walk around what stands between.
    WalkGrid(glm::vec2 from, glm::vec2 to, float margin, std::function<bool(glm::vec2)> blockedAt)
        : blockedAt_(std::move(blockedAt)) {
        glm::vec2 lo = glm::min(from, to) - margin, hi = glm::max(from, to) + margin;
        origin_ = lo;
        nx_ = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / kCell)));
        nz_ = std::max(1, static_cast<int>(std::ceil((hi.y - lo.y) / kCell)));
        state_.assign(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_), kUnknown);
        start_ = cellOf(from);
        state_[static_cast<std::size_t>(start_)] = kFree;  // stands there already
    }

    struct Route {
        std::vector<glm::vec2> waypoints;  // the last one is where to stop
        bool targetBlocked = false;        // the target stands inside a solid: the last one is beside it
    };

    /// A route from `from` to `to`, or to the free ground nearest to `to` when `to` stands inside
    /// a solid; empty waypoints when there is no way.
    Route route(glm::vec2 from, glm::vec2 to) {
        Route r;
        int goal = cellOf(to);
        glm::vec2 end = to;
        if (!free(goal)) {
            r.targetBlocked = true;
            goal = nearestFree(to);
            if (goal < 0) return r;
            end = centre(goal);
        }
        std::vector<float> cost;
        std::vector<int> came;
        if (!search(goal, cost, came)) {
            if (!r.targetBlocked) return r;
            // The free ground nearest the target is cut off (the far side of a wall): the nearest
            // that can be reached, if it is still beside the target.
            goal = -1;
            float best = kGoalReach;
            for (int c = 0; c < cells(); ++c)
                if (std::isfinite(cost[static_cast<std::size_t>(c)]))
                    if (float d = glm::distance(centre(c), to); d < best) best = d, goal = c;
            if (goal < 0) return r;
            end = centre(goal);
        }
        std::vector<glm::vec2> path;
        for (int c = goal; c != start_; c = came[static_cast<std::size_t>(c)]) path.push_back(centre(c));
        std::reverse(path.begin(), path.end());
        if (path.empty()) path.push_back(end);
        path.back() = end;
        // Keep only the corners: each waypoint is the farthest one in sight of the previous.
        glm::vec2 at = from;
        for (std::size_t i = 0; i < path.size();) {
            std::size_t far = i;
            while (far + 1 < path.size() && clear(at, path[far + 1])) ++far;
            r.waypoints.push_back(path[far]);
            at = path[far];
            i = far + 1;
        }
        return r;
    }

  private:
    static constexpr signed char kUnknown = -1, kFree = 0, kBlocked = 1;

    int cells() const { return nx_ * nz_; }
    int cellOf(glm::vec2 p) const {
        int x = std::clamp(static_cast<int>(std::floor((p.x - origin_.x) / kCell)), 0, nx_ - 1);
        int z = std::clamp(static_cast<int>(std::floor((p.y - origin_.y) / kCell)), 0, nz_ - 1);
        return z * nx_ + x;
    }
    glm::vec2 centre(int c) const { return origin_ + (glm::vec2(c % nx_, c / nx_) + 0.5f) * kCell; }
    bool free(int x, int z) {
        if (x < 0 || z < 0 || x >= nx_ || z >= nz_) return false;
        return free(z * nx_ + x);
    }
    bool free(int c) {
        signed char& s = state_[static_cast<std::size_t>(c)];
        if (s == kUnknown) s = blockedAt_(centre(c)) ? kBlocked : kFree;
        return s == kFree;
    }

    /// The free cell nearest to `p` within kGoalReach, or -1.
    int nearestFree(glm::vec2 p) {
        int rings = static_cast<int>(std::ceil(kGoalReach / kCell));
        int cx = cellOf(p) % nx_, cz = cellOf(p) / nx_, best = -1;
        float bestDistance = kGoalReach;
        for (int ring = 1; ring <= rings; ++ring) {
            // Every cell of a ring lies at least (ring - 1) cells away: stop once nothing nearer can come.
            if (best >= 0 && (float(ring) - 1.0f) * kCell > bestDistance) break;
            for (int dz = -ring; dz <= ring; ++dz)
                for (int dx = -ring; dx <= ring; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dz)) != ring || !free(cx + dx, cz + dz)) continue;
                    int c = (cz + dz) * nx_ + cx + dx;
                    if (float d = glm::distance(centre(c), p); d < bestDistance) bestDistance = d, best = c;
                }
        }
        return best;
    }

    /// A* from the start to `goal` over free cells (8 neighbours, no corner cutting). When it
    /// fails, `cost` is finite exactly on the cells that can be reached.
    bool search(int goal, std::vector<float>& cost, std::vector<int>& came) {
        cost.assign(static_cast<std::size_t>(cells()), std::numeric_limits<float>::infinity());
        came.assign(static_cast<std::size_t>(cells()), -1);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        auto h = [&](int c) {
            float dx = std::abs(float(c % nx_ - goal % nx_)), dz = std::abs(float(c / nx_ - goal / nx_));
            return std::max(dx, dz) + 0.4142f * std::min(dx, dz);
        };
        cost[static_cast<std::size_t>(start_)] = 0;
        open.push({h(start_), start_});
        while (!open.empty()) {
            auto [f, c] = open.top();
            open.pop();
            if (c == goal) return true;
            if (f - h(c) > cost[static_cast<std::size_t>(c)] + 1e-4f) continue;  // a stale entry
            int x = c % nx_, z = c / nx_;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((!dx && !dz) || !free(x + dx, z + dz)) continue;
                    if (dx && dz && (!free(x + dx, z) || !free(x, z + dz))) continue;  // no corner cutting
                    int nb = (z + dz) * nx_ + x + dx;
                    float g = cost[static_cast<std::size_t>(c)] + (dx && dz ? 1.4142f : 1.0f);
                    if (g + 1e-4f >= cost[static_cast<std::size_t>(nb)]) continue;
                    cost[static_cast<std::size_t>(nb)] = g;
                    came[static_cast<std::size_t>(nb)] = c;
                    open.push({g + h(nb), nb});
                }
        }
        return goal == start_;
    }

    /// A straight walk from `a` to `b` stays on free cells, with a little room on either side (a
    /// free cell only says its centre is free).
    bool clear(glm::vec2 a, glm::vec2 b) {
        glm::vec2 d = b - a;
        float len = glm::length(d);
        if (len < 1e-5f) return true;
        glm::vec2 side = glm::vec2(-d.y, d.x) / len * (kCell * 0.4f);
        int steps = static_cast<int>(std::ceil(len / (kCell * 0.25f)));
        for (int i = 0; i <= steps; ++i) {
            glm::vec2 p = glm::mix(a, b, float(i) / float(steps));
            for (glm::vec2 q : {p, p + side, p - side})
                if (!free(cellOf(q))) return false;
        }
        return true;
    }

    std::function<bool(glm::vec2)> blockedAt_;
    glm::vec2 origin_{0};
    int nx_ = 1, nz_ = 1;
    int start_ = 0;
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
    dragBetween(a, b, seconds);
    return true;
}

void ScenarioInput::dragBetween(glm::vec2 a, glm::vec2 b, double seconds) {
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
}

void ScenarioInput::pressAt(glm::vec2 at, int button) {
    InputSource::pointerMove(at);
    InputSource::pointerButton(button, true);
    step_();
}

void ScenarioInput::releaseAt(glm::vec2 at, int button) {
    InputSource::pointerMove(at);
    InputSource::pointerButton(button, false);
    step_();
}

void ScenarioInput::tapAt(glm::vec2 at) {
    pressAt(at);
    InputSource::pointerButton(0, false);
    step_();
}

void ScenarioInput::moveTo(glm::vec2 at) {
    InputSource::pointerMove(at);
    step_();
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

    // The body the planner keeps clear: the controller's capsule with its skin (it stands that
    // far off what it touches) as an upright box, from above the step height (the floor and low
    // steps do not count) to its head risen by that height (the controller lifts it while it
    // walks, so a low lintel stops it). Triggers and the character's own colliders are not in
    // the way.
    auto blockedAt = [&](glm::vec2 p) {
        ThirdPersonMovement* t = character.get();
        if (!t) return false;
        float radius = 0.3f, feet = t->transform().position().y, top = feet + 1.8f, stepUp = 0.3f;
        if (auto* cc = enabledOn<CharacterController>(t->gameObject())) {
            Bounds b = cc->bounds();
            glm::vec3 scale = glm::abs(t->transform().lossyScale());
            float skin = std::max(cc->skinWidth, 0.0f);
            radius = cc->radius * std::max(scale.x, scale.z) + skin;
            stepUp = std::max(cc->stepOffset, 0.0f);
            feet = b.min().y;
            top = b.max().y + stepUp + skin;
        }
        float low = feet + stepUp + 0.05f;
        if (top <= low) top = low + 0.1f;
        glm::vec3 centre(p.x, (low + top) * 0.5f, p.y), half(radius + 0.02f, (top - low) * 0.5f, radius + 0.02f);
        for (Collider* c : Physics::overlapBox(centre, half, glm::quat(1, 0, 0, 0), Physics::AllLayers, false))
            if (!c->transform().isChildOf(t->transform())) return true;
        return false;
    };

    WalkGrid::Route route;
    std::size_t next = 0;
    // Near first (few overlap tests); a long way round only when that finds none.
    auto plan = [&](glm::vec2 from, glm::vec2 to) {
        for (float margin : {6.0f, 20.0f}) {
            WalkGrid grid(from, to, margin, blockedAt);
            WalkGrid::Route r = grid.route(from, to);
            if (!r.waypoints.empty()) {
                route = std::move(r);
                next = 0;
                return true;
            }
        }
        return false;
    };
    // Where the walk ends: the target, or the free ground beside it when it stands in a solid.
    auto stop = [&](glm::vec2 to) { return route.targetBlocked ? route.waypoints.back() : to; };

    const double startTime = Time::timeAsDouble();
    const float startReal = Time::unscaledTime();
    double checkTime = startTime;
    glm::vec2 checkPos = ground(mover->transform().position());
    glm::vec2 planned = ground(goalObject->transform().position());
    if (glm::distance(checkPos, planned) <= kArriveRadius) return true;
    if (!plan(checkPos, planned)) {
        error = who + " cannot reach " + where + ": no way around the solid colliders from " + shownGround(checkPos) +
                " to " + shownGround(planned);
        return false;
    }
    bool lostWay = false;  // a later plan found no way: the old route is kept, and the timeout tells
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
        glm::vec2 end = stop(to);
        float distance = glm::distance(pos, to);
        // Beside a target in a solid: at the free ground nearest it (half the usual reach, as
        // that ground is a cell's centre the character can stand on).
        if (distance <= kArriveRadius || (route.targetBlocked && glm::distance(pos, end) <= kArriveRadius * 0.5f)) {
            rest();
            return true;
        }
        double elapsed = Time::timeAsDouble() - startTime;
        if (elapsed >= seconds - 1e-9 || Time::unscaledTime() - startReal >= 10 * seconds + 1) {
            rest();
            error = who + " did not reach " + where + " within " + shownMetres(float(seconds)) + " s: it stands " +
                    shownMetres(distance) + " m from it, at " + shownGround(pos);
            if (lostWay) error += "; no way around the solid colliders was found any more";
            MovementInput* in = input.get();
            if (in && (!in->horizontalInput.useInput || !in->verticalInput.useInput))
                error += "; its movement input is switched off";
            if (t->lockMovement) error += "; its movement is locked";
            return false;
        }
        // Stuck against something that moved into the way, or the target moved: plan again.
        if (Time::timeAsDouble() - checkTime >= 1.0) {
            bool moved = glm::distance(planned, to) > kArriveRadius;
            if (moved || glm::distance(pos, checkPos) < 0.1f) {
                lostWay = !plan(pos, to);
                if (!lostWay) planned = to;
                end = stop(to);
            }
            checkTime = Time::timeAsDouble();
            checkPos = pos;
        }
        while (next + 1 < route.waypoints.size() && glm::distance(pos, route.waypoints[next]) < 0.2f) ++next;
        bool last = next + 1 >= route.waypoints.size();
        glm::vec2 aim = last ? end : route.waypoints[next];
        glm::vec2 d = aim - pos;
        float len = glm::length(d);
        glm::vec2 axes = len > 1e-5f ? axesFor(*t, d / len) : glm::vec2(0.0f);
        // Slow down on the last stretch so one frame's step does not carry past the target.
        float stepLength = t->moveSpeed * float(dt_) * std::max(Time::timeScale(), 0.0f);
        if (last && stepLength > 1e-6f) axes *= std::clamp(len / stepLength, 0.2f, 1.0f);
        VirtualInput::setAxis(hAxis, axes.x);
        VirtualInput::setAxis(vAxis, axes.y);
        step_();
    }
}

}  // namespace ovalune
