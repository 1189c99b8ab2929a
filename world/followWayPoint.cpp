// followWayPoint: the baby's crawl along its route, and the catch or the escape that ends the level.
#include "world/followWayPoint.h"

#include "chores/Arrow.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "level/GamePlay.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(followWayPoint)

namespace {
constexpr float kCrawlDistance = 5;  // the baby crawls only while the mother is further than this
constexpr float kCatchDistance = 4;  // and is caught once she is nearer than this
constexpr float kReachDistance = 1;  // a waypoint this near counts as reached

void collect(Transform& t, std::vector<Ref<Transform>>& out) {
    out.emplace_back(&t);
    for (Transform* c : t.children()) collect(*c, out);
}
}  // namespace

void followWayPoint::fields(Fields& f) {
    f("spawnPoints", spawnPoints);
    f("mesafe", mesafe);
    f("sayac", sayac);
    f("hiz", hiz);
    f("hi", hi);
    f("i", i);
    f("player", player);
    f("playerDistance", playerDistance);
    f("waypoints", waypoints);
    f("isComplete", isComplete);
}

void followWayPoint::Start() {
    i = 0;
    player = GameObject::findWithTag("Player");
    waypoints.clear();
    if (Transform* root = spawnPoints.get()) collect(*root, waypoints);
    if (waypoints.empty()) {
        Log::write("followWayPoint: '" + name() + "' has no waypoints (spawnPoints is not set): the baby stays put");
        setEnabled(false);
        return;
    }
    if (!player) {
        Log::write("followWayPoint: no object tagged 'Player' for '" + name() + "' to crawl from: the baby stays put");
        setEnabled(false);
        return;
    }
    // A route of its start alone still runs (it ends at once), but it is surely a mistake.
    if (waypoints.size() == 1)
        Log::write("followWayPoint: the route of '" + name() + "' is '" + waypoints[0]->gameObject().name() +
                   "' alone (it has no children): the baby is at its end at once");
}

void followWayPoint::Update() {
    GameObject* mother = player.get();
    if (!mother || waypoints.empty()) return;
    const int count = static_cast<int>(waypoints.size());

    playerDistance = glm::distance(transform().position(), mother->transform().position());
    if (playerDistance > kCrawlDistance) {
        if (sayac < count) {
            if (Transform* target = waypoints[static_cast<std::size_t>(sayac)].get()) {
                mesafe = glm::distance(transform().position(), target->position());
                transform().lookAt(*target);
                transform().translate(hi / hiz, Space::Self);
            }
        }
    } else if (playerDistance < kCatchDistance && !isComplete) {
        playCrawlIdle();
        if (Arrow* arrow = Arrow::ins.get()) arrow->DisableArrow();
        if (GamePlay* g = GamePlay::instance.get()) {
            startRoutine(g->ILevelUp(1));
        } else {
            Log::write("followWayPoint: the baby was caught but there is no GamePlay to complete the level");
        }
        isComplete = true;
    }

    // The last measured distance counts even in frames the baby held still.
    if (mesafe <= kReachDistance) ++sayac;

    if (sayac >= count && !isComplete) {
        playCrawlIdle();
        if (GamePlay* g = GamePlay::instance.get()) {
            startRoutine(g->ILevelFailed());
        } else {
            Log::write("followWayPoint: the baby got away but there is no GamePlay to fail the level");
        }
        isComplete = true;
    }
}

void followWayPoint::playCrawlIdle() {
    Animator* a = getComponent<Animator>();
    if (!a) a = getComponentInChildren<Animator>();
    if (a) {
        a->play("CrawlIdle");
    } else {
        Log::write("followWayPoint: '" + name() + "' has no Animator to play 'CrawlIdle' on");
    }
}

}  // namespace ovalune
