// ThirdPersonCamera: the follow camera and its cut-away scenery.
#include "engine/packages/ThirdPersonCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace ovalune {

// Moves a camera after its target each late update and clears tagged scenery out of the view. The
// new camera position feeds the cut-away step, which gathers the pieces once, measures their
// bounds, decides whether each is shown, faded or hidden, and then applies the changes. Every cut
// stores the layers, materials and enabled flags it replaces, and restore uses them to undo it.
// Losing the target, an inactive target or disabling the component shows everything again.
OVALUNE_REGISTER_COMPONENT(ThirdPersonCamera)

namespace {
/// True when the segment from `a` to `b` passes through the box `lo`..`hi` (slab test).
bool segmentHitsBox(glm::vec3 a, glm::vec3 b, glm::vec3 lo, glm::vec3 hi) {
    glm::vec3 d = b - a;
    // t0..t1 is the part of the segment still inside every slab tested so far, as fractions of its
    // length.
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; ++i) {
        // A segment almost parallel to this slab would divide by nearly zero; it either lies
        // between the two planes all along or misses the box.
        if (std::abs(d[i]) < 1e-6f) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        // Going from 0 to 10 along an axis with the box at 4..6 enters at 0.4 and leaves at 0.6.
        float n = (lo[i] - a[i]) * inv, f = (hi[i] - a[i]) * inv;
        // A segment running in the negative direction meets the far plane first.
        if (n > f) std::swap(n, f);
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

void ThirdPersonCamera::CutRenderer::fields(Fields& f) {
    f("renderer", renderer);
    f("enabled", enabled);
    f("materials", materials);
    f("switchedOff", switchedOff);
}

void ThirdPersonCamera::CutCollider::fields(Fields& f) {
    f("object", object);
    f("layer", layer);
}

void ThirdPersonCamera::CutPiece::fields(Fields& f) {
    f("object", object);
    f("renderers", renderers);
    f("colliders", colliders);
    f("bounds", bounds);
    f("host", host);
    f("wanted", wanted);
    f("state", state);
}

void ThirdPersonCamera::FadedMaterial::fields(Fields& f) {
    f("original", original);
    f("faded", faded);
}

void ThirdPersonCamera::fields(Fields& f) {
    f("target", target);
    f("cameraTransform", cameraTransform);
    f("offset", offset);
    f("lookOffset", lookOffset);
    f("followSpeed", followSpeed);
    f("fixedRotation", fixedRotation);
    f("cutAwayTag", cutAwayTag);
    f("cutAwayRadius", cutAwayRadius);
    f("cutAwayNear", cutAwayNear);
    f("cutAwayAlpha", cutAwayAlpha);
    f("bodyHeight", bodyHeight);
    f("snap", snap_);
    f("reportedNoTarget", reportedNoTarget_);
    f("gathered", gathered_);
    f("pieces", pieces_);
    f("faded", faded_);
}

void ThirdPersonCamera::operations(Operations<ThirdPersonCamera>& o) { o.on("SnapToTarget", &ThirdPersonCamera::SnapToTarget); }

void ThirdPersonCamera::OnDisable() { showAll(); }

void ThirdPersonCamera::LateUpdate() {
    Transform* t = target.get();
    if (!t) {
        if (!reportedNoTarget_)
            Log::write(transform().path() + ": ThirdPersonCamera has no target to follow; set its target");
        reportedNoTarget_ = true;
        showAll();
        return;
    }
    // A switched-off target (the player of a 2D level) leaves the camera where the scene put it.
    // When it comes on again (a level's start), the camera jumps to its place.
    if (!t->gameObject().activeInHierarchy()) {
        snap_ = true;
        showAll();
        return;
    }
    Transform& cam = cameraTransform ? *cameraTransform.get() : transform();
    glm::vec3 wanted = t->position() + offset;
    glm::vec3 p = wanted;
    if (!snap_ && followSpeed > 0) {
        // Frame-rate independent: the same share of the gap goes in the same time at any dt.
        float k = 1.0f - std::exp(-followSpeed * Time::deltaTime());
        p = glm::mix(cam.position(), wanted, k);
    }
    snap_ = false;
    cam.setPosition(p);
    // The fixed direction is the look point minus the wanted camera place, where the target's
    // position cancels out, so the view does not turn while the camera lags. Otherwise the camera
    // aims from where it really is.
    glm::vec3 look = fixedRotation ? lookOffset - offset : t->position() + lookOffset - p;
    // A zero vector has no direction and cannot be normalised, so the old rotation stays.
    if (glm::length(look) > 1e-4f) cam.setRotation(Mathf::lookRotation(glm::normalize(look)));
    if (!cutAwayTag.empty()) updateCutAway(p, t->position());
}

void ThirdPersonCamera::gatherPieces() {
    // The search runs once per component; objects tagged afterwards are not picked up.
    gathered_ = true;
    for (GameObject* g : GameObject::findGameObjectsWithTag(cutAwayTag)) {
        bool inTagged = false;  // a tagged child is cut with its tagged parent, not on its own
        for (Transform* up = g->transform().parent(); up && !inTagged; up = up->parent())
            inTagged = up->gameObject().compareTag(cutAwayTag);
        if (inTagged) continue;
        CutPiece piece;
        piece.object = g;
        for (Renderer* r : g->getComponentsInChildren<Renderer>(true)) {
            CutRenderer cr;
            cr.renderer = r;
            piece.renderers.push_back(std::move(cr));
        }
        for (Collider* c : g->getComponentsInChildren<Collider>(true)) {
            GameObject* owner = &c->gameObject();
            bool listed = false;
            // The layer belongs to the object, so an object with several colliders is listed once.
            for (const CutCollider& cc : piece.colliders) listed = listed || cc.object.get() == owner;
            if (!listed) piece.colliders.push_back({owner, owner->layer()});
        }
        if (!piece.renderers.empty()) pieces_.push_back(std::move(piece));
    }
    // A piece lying within another one (a window in its wall, a picture on it) goes with it, so
    // nothing is left floating in front of a faded wall.
    for (CutPiece& p : pieces_) measure(p);
    const glm::vec3 grow(std::max(cutAwayRadius, 0.0f));
    // The host is the first piece in the list that encloses this one within the cut-away radius.
    // Demanding a strictly larger volume keeps two pieces of equal size from hosting each other.
    // Hosts are stored as indices, so pieces_ must not be reordered afterwards.
    for (std::size_t i = 0; i < pieces_.size(); ++i)
        for (std::size_t j = 0; j < pieces_.size() && pieces_[i].host < 0; ++j) {
            const Bounds &inner = pieces_[i].bounds, &outer = pieces_[j].bounds;
            glm::vec3 si = inner.size(), so = outer.size();
            bool within = glm::all(glm::greaterThanEqual(inner.min(), outer.min() - grow)) &&
                          glm::all(glm::lessThanEqual(inner.max(), outer.max() + grow));
            if (i != j && within && si.x * si.y * si.z < so.x * so.y * so.z) pieces_[i].host = static_cast<int>(j);
        }
}

// Returns false when nothing active is left to measure, and the bounds then keep their former
// value. The enabled flag is deliberately not consulted: a piece hidden by the cut must stay
// measurable, or it would come back on the next frame.
bool ThirdPersonCamera::measure(CutPiece& piece) {
    GameObject* g = piece.object.get();
    bool any = false;
    if (g && g->activeInHierarchy())
        for (const CutRenderer& cr : piece.renderers) {
            Renderer* r = cr.renderer.get();
            if (!r || !r->gameObject().activeInHierarchy()) continue;
            Bounds b = r->bounds();
            // The first box replaces the old bounds, so a moving piece does not drag its earlier
            // extent along.
            if (any) piece.bounds.encapsulate(b);
            else piece.bounds = b;
            any = true;
        }
    return any;
}

void ThirdPersonCamera::updateCutAway(glm::vec3 eye, glm::vec3 at) {
    if (!gathered_) gatherPieces();
    // Three sight lines, just above the target's origin, to the look point and to body height, so
    // scenery covering only part of the body also counts.
    const glm::vec3 sights[] = {at + glm::vec3(0, 0.1f, 0), at + lookOffset, at + glm::vec3(0, bodyHeight, 0)};
    const glm::vec3 grow(std::max(cutAwayRadius, 0.0f));
    for (CutPiece& piece : pieces_) {
        piece.wanted = CutAwayState::Shown;
        if (!measure(piece)) continue;
        // Clamping the eye to the box gives its closest point: for a side at 2..4 and an eye at 1
        // that is 2, a distance of 1. An eye inside the box has distance 0.
        glm::vec3 nearest = glm::clamp(eye, piece.bounds.min(), piece.bounds.max());
        glm::vec3 lo = piece.bounds.min() - grow, hi = piece.bounds.max() + grow;
        // The near test uses the box without the radius and outranks fading, so the sight lines
        // are skipped.
        if (glm::distance(nearest, eye) < cutAwayNear) {
            piece.wanted = CutAwayState::Hidden;
            continue;
        }
        for (glm::vec3 s : sights)
            if (segmentHitsBox(eye, s, lo, hi)) piece.wanted = CutAwayState::Faded;
    }
    // A separate pass, since a host may come later in the list and its wish must be known first.
    // Taking the maximum needs the states to rise from Shown through Faded to Hidden.
    for (CutPiece& piece : pieces_) {
        CutAwayState state = piece.wanted;
        if (piece.host >= 0) state = std::max(state, pieces_[static_cast<std::size_t>(piece.host)].wanted);
        setState(piece, state);
    }
}

void ThirdPersonCamera::setState(CutPiece& piece, CutAwayState state) {
    if (state == piece.state) return;
    // Going between Faded and Hidden passes through the original look first; otherwise the faded
    // materials would be saved below as the ones to put back.
    if (piece.state != CutAwayState::Shown) restore(piece);
    piece.state = state;
    if (state == CutAwayState::Shown) return;
    for (CutCollider& cc : piece.colliders)
        if (GameObject* g = cc.object.get()) {
            // Saved anew at each cut, so a layer the level changed in between is the one restored.
            cc.layer = g->layer();
            g->setLayer(Physics::IgnoreRaycastLayer);
        }
    // At zero alpha the renderer is switched off instead of being drawn with an invisible
    // material.
    bool fade = state == CutAwayState::Faded && cutAwayAlpha > 0;
    for (CutRenderer& cr : piece.renderers) {
        Renderer* r = cr.renderer.get();
        if (!r) continue;
        cr.enabled = r->enabled();
        cr.materials = r->sharedMaterials();  // keeps its capacity: no allocation after the first cut
        cr.switchedOff = !fade;
        if (fade) {
            std::vector<std::shared_ptr<Material>> faded = cr.materials;
            for (auto& m : faded) m = fadedOf(m);
            r->setSharedMaterials(std::move(faded));
        } else {
            r->setEnabled(false);
        }
    }
}

void ThirdPersonCamera::restore(CutPiece& piece) {
    // Put back only what the cut changed: a level that switched a renderer, gave it other
    // materials or moved it to another layer meanwhile keeps its change.
    for (CutCollider& cc : piece.colliders)
        if (GameObject* g = cc.object.get(); g && g->layer() == Physics::IgnoreRaycastLayer) g->setLayer(cc.layer);
    for (CutRenderer& cr : piece.renderers) {
        Renderer* r = cr.renderer.get();
        if (!r) continue;
        if (cr.switchedOff) {
            // A renderer that is on again was switched by someone else and is left alone.
            if (!r->enabled()) r->setEnabled(cr.enabled);
            cr.switchedOff = false;
            continue;
        }
        const auto& now = r->sharedMaterials();
        // The materials are put back only if each slot still holds the cached copy of its
        // original; one foreign material or a different count leaves the renderer as it is.
        bool faded = now.size() == cr.materials.size() && !now.empty();
        for (std::size_t i = 0; faded && i < now.size(); ++i)
            faded = now[i] == (cr.materials[i] ? fadedCopy(cr.materials[i]) : nullptr);
        if (faded) r->setSharedMaterials(cr.materials);
    }
}

std::shared_ptr<Material> ThirdPersonCamera::fadedCopy(const std::shared_ptr<Material>& original) const {
    for (const FadedMaterial& f : faded_)
        if (f.original == original) return f.faded;
    return nullptr;
}

std::shared_ptr<Material> ThirdPersonCamera::fadedOf(const std::shared_ptr<Material>& original) {
    if (!original) return nullptr;
    // One copy per original is shared by all pieces, and restore depends on finding that same
    // pointer again.
    if (auto f = fadedCopy(original)) return f;
    // The original may be shared with objects that are not cut, so only a copy is changed.
    auto copy = std::make_shared<Material>(*original);
    copy->setName(original->name() + " (Faded)");
    Color c = original->hasProperty(Material::kColor) ? original->color() : Color::white();
    // An alpha of 0.8 with cutAwayAlpha 0.25 becomes 0.2. The copy is cached, so changing
    // cutAwayAlpha later does not alter materials already faded.
    c.a *= std::clamp(cutAwayAlpha, 0.0f, 1.0f);
    copy->setColor(c);
    faded_.push_back({original, copy});
    return copy;
}

void ThirdPersonCamera::showAll() {
    for (CutPiece& piece : pieces_) setState(piece, CutAwayState::Shown);
}

}  // namespace ovalune
