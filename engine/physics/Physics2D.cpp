// Physics2D: queries of the 2D world (points, circles, rays) and its gravity.
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2DSystem.h"

namespace ovalune {

// Answers 2D point, circle and ray queries from the current Physics2DSystem. Each query syncs the
// system, collects raw candidates and then drops those that wanted rejects by layer or trigger
// setting. Point and circle results are ordered by z, rays through the 3D scene by distance, and
// the single-result calls return the first entry of the matching list. Without a system the
// queries come back empty.
bool Physics2D::queriesHitTriggers = true;
void Physics2D::statics(Fields& f) { f("queriesHitTriggers", queriesHitTriggers); }
OVALUNE_REGISTER_CLASS(Physics2D)

namespace {

Physics2DSystem* synced() {
    Physics2DSystem* s = Physics2DSystem::current();
    if (s) s->sync();
    return s;
}

bool wanted(const Collider2D* c, int layerMask) {
    if (!c || (!Physics2D::queriesHitTriggers && c->isTrigger)) return false;
    int layer = c->gameObject().layer();
    // The range check comes first because a shift by 32 or more is undefined; the unsigned cast
    // keeps bit 31 from smearing. Layer 5 with mask 32 gives 32 >> 5 = 1 and passes.
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(layerMask) >> layer) & 1u);
}

void filter(std::vector<Collider2D*>& v, int layerMask) {
    // Runs before the sort, which dereferences each pointer and so needs the nulls gone.
    std::erase_if(v, [&](Collider2D* c) { return !wanted(c, layerMask); });
    // Smallest z first; colliders at equal z keep the order the system found them in.
    std::stable_sort(v.begin(), v.end(), [](Collider2D* a, Collider2D* b) {
        return a->transform().position().z < b->transform().position().z;
    });
}

}  // namespace

glm::vec2 Physics2D::gravity() {
    Physics2DSystem* s = Physics2DSystem::current();
    return s ? s->gravity() : glm::vec2(0, -9.81f);
}

void Physics2D::setGravity(glm::vec2 g) {
    if (Physics2DSystem* s = Physics2DSystem::current()) s->setGravity(g);
}

std::vector<Collider2D*> Physics2D::overlapPointAll(glm::vec2 point, int layerMask) {
    std::vector<Collider2D*> out;
    if (Physics2DSystem* s = synced()) s->queryPoint(point, out);
    filter(out, layerMask);
    return out;
}

Collider2D* Physics2D::overlapPoint(glm::vec2 point, int layerMask) {
    std::vector<Collider2D*> all = overlapPointAll(point, layerMask);
    // The first entry is the match with the smallest z.
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::overlapCircleAll(glm::vec2 center, float radius, int layerMask) {
    std::vector<Collider2D*> out;
    if (Physics2DSystem* s = synced()) s->queryCircle(center, radius, out);
    filter(out, layerMask);
    return out;
}

Collider2D* Physics2D::overlapCircle(glm::vec2 center, float radius, int layerMask) {
    std::vector<Collider2D*> all = overlapCircleAll(center, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> Physics2D::raycastAll(glm::vec2 origin, glm::vec2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> out;
    Physics2DSystem* s = synced();
    float len = glm::length(direction);
    // The negated tests also refuse NaN; an infinite distance passes.
    if (!s || !(len > 0) || !(distance >= 0)) return out;
    // With unit length, fraction times reach is a world distance: direction (0, 5), distance 10
    // and fraction 0.3 give 3.
    glm::vec2 dir = direction / len;
    // Box2D does not see a ray leave a shape it starts in; those count as met at the origin.
    std::vector<Collider2D*> inside;
    s->queryPoint(origin, inside);
    // These come first in the list at distance 0, so raycast prefers a collider around the origin
    // to one further along.
    for (Collider2D* c : inside)
        if (wanted(c, layerMask)) out.push_back(RaycastHit2D{c, origin, -dir, 0, 0});
    // A finite stand-in for an endless ray: far beyond any scene of the game.
    float reach = std::isfinite(distance) ? distance : 1e6f;
    std::vector<Physics2DSystem::SegmentHit> hits;
    s->querySegment(origin, origin + dir * reach, hits);
    for (const auto& h : hits) {
        // A collider already reported at the origin must not appear a second time.
        if (!wanted(h.collider, layerMask) || std::find(inside.begin(), inside.end(), h.collider) != inside.end()) continue;
        // A fraction of an endless ray means nothing, so it is 0 then, while the distance still
        // holds: 0.00002 of 1e6 is 20.
        out.push_back(RaycastHit2D{h.collider, h.point, h.normal, h.fraction * reach, std::isfinite(distance) ? h.fraction : 0});
    }
    return out;
}

RaycastHit2D Physics2D::raycast(glm::vec2 origin, glm::vec2 direction, float distance, int layerMask) {
    std::vector<RaycastHit2D> all = raycastAll(origin, direction, distance, layerMask);
    // A miss gives a default RaycastHit2D, not a null.
    return all.empty() ? RaycastHit2D{} : all.front();
}

std::vector<RaycastHit2D> Physics2D::getRayIntersectionAll(const Ray& ray, float distance, int layerMask) {
    std::vector<RaycastHit2D> out;
    Physics2DSystem* s = synced();
    if (!s) return out;
    std::vector<std::pair<Collider2D*, float>> hits;
    s->queryRay(ray, distance, hits);
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [c, t] : hits)
        if (wanted(c, layerMask)) out.push_back(RaycastHit2D{c, glm::vec2(ray.getPoint(t)), -glm::vec2(ray.direction), t, 0});
    return out;
}

}  // namespace ovalune
