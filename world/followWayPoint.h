// followWayPoint: the crawling baby of the chase level. Crawls from waypoint to waypoint while the
// mother is far off; caught when she comes close, lost when it reaches the end of its route first.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace ovalune {

class followWayPoint : public Behaviour {
    OVALUNE_COMPONENT(followWayPoint)

    Ref<Transform> spawnPoints;  // the route: this transform and its descendants, in hierarchy order
    float hiz = 50;              // step divisor: each frame the baby moves by hi / hiz
    glm::vec3 hi{0, 0, 1};       // step direction in the baby's own space

    void fields(Fields& f) override;

    void Start() override;
    void Update() override;

    int waypointIndex() const { return sayac; }
    bool complete() const { return isComplete; }

private:
    void playCrawlIdle();

    float mesafe = 0;  // distance to the current waypoint when last measured
    int sayac = 0;     // the current waypoint
    int i = 0;
    Ref<GameObject> player;
    float playerDistance = 0;
    std::vector<Ref<Transform>> waypoints;
    bool isComplete = false;
};

}  // namespace ovalune
