/*
 * Copies an object tree in four steps: clone the nodes, carry the field values over as JSON, place
 * the root, then wake the tree. The clone step fills two tables that the field step needs: remap,
 * from original ids to copies, and pairs, which matches each source component with its copy.
 * Waking comes last, so handlers run on a copy whose references, parent and position are already
 * set.
 */
#include "engine/core/Instantiator.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectLifetime.h"

namespace ovalune {

GameObject& Engine::Instantiator::copy(const GameObject& original, Transform* parent, const glm::vec3* position,
                                       const glm::quat* rotation, bool worldPositionStays) {
    Scene* scene = parent ? parent->gameObject().scene_ : (e_.staging_ ? e_.staging_ : e_.activeScene_);
    std::unordered_map<std::uint64_t, Object*> remap;
    std::vector<std::pair<const Component*, Component*>> pairs;

    // Pass 1: the objects and components, asleep.
    auto cloneNode = [&](auto& self, const GameObject& src, Transform* into) -> GameObject& {
        GameObject& dst = e_.lifetime_->newObject(src.name_, scene);
        if (into) {
            // newObject has listed the new object as the scene's last root; a child must leave
            // that list before it is linked under its parent.
            scene->roots_.pop_back();
            dst.transform_->parent_ = into;
            into->children_.push_back(dst.transform_);
        }
        // template_ is not carried over, so a copy of a template can become active.
        dst.tag_ = src.tag_;
        dst.layer_ = src.layer_;
        dst.activeSelf_ = src.activeSelf_;
        dst.transform_->localPosition_ = src.transform_->localPosition_;
        dst.transform_->localRotation_ = src.transform_->localRotation_;
        dst.transform_->localScale_ = src.transform_->localScale_;
        remap[packId(src.id())] = &dst;
        remap[packId(src.transform_->id())] = dst.transform_;
        for (auto& sc : src.components_) {
            // The new object already has its own Transform, filled in above, so copying this one
            // would give it a second.
            if (sc->destroyed_ || sc.get() == src.transform_) continue;
            std::unique_ptr<Component> c = ComponentRegistry::create(sc->typeName());
            if (!c) {
                Log::write(std::string("instantiate: the class ") + sc->typeName() + " of '" + src.name_ +
                           "' is not registered; the copy goes without it. Register it with OVALUNE_REGISTER_COMPONENT.");
                continue;
            }
            c->enabled_ = sc->enabled_;
            c->gameObject_ = &dst;
            remap[packId(sc->id())] = c.get();
            // Both pointers stay valid for the second pass: moving the unique_ptr does not move
            // the component.
            pairs.emplace_back(sc.get(), c.get());
            dst.components_.push_back(std::move(c));
        }
        for (Transform* ch : src.transform_->children_)
            if (!ch->gameObject().destroyed_) self(self, ch->gameObject(), dst.transform_);
        return dst;
    };
    // The root is cloned without a parent and so stays in the scene's root list until placement
    // below.
    GameObject& root = cloneNode(cloneNode, original, nullptr);
    root.name_ += "(Clone)";

    // Pass 2: field values, references into the copy remapped.
    for (auto& [src, dst] : pairs) {
        // A failure is logged and costs only this component the rest of its values; the other
        // pairs are still filled in.
        try {
            Json j = fieldsToJson(const_cast<Component&>(*src), WriteContext::Mode::Ids);
            ReadContext ctx;
            ctx.where = "instantiate " + dst->gameObject().transform().path() + ": " + dst->typeName();
            ctx.remap = &remap;
            JsonFieldReader r(j, ctx);
            dst->fields(r);
        } catch (const std::exception& e) {
            Log::write(e.what());
        }
    }

    // Placement: world placement of the original unless a parent or a placement is given.
    glm::vec3 wp = original.transform_->position();
    glm::quat wr = original.transform_->rotation();
    if (parent) {
        scene->roots_.erase(std::remove(scene->roots_.begin(), scene->roots_.end(), &root), scene->roots_.end());
        root.transform_->parent_ = parent;
        parent->children_.push_back(root.transform_);
        // Example without rotation or scaling: the original has local x = 1 under a parent at 5,
        // so world x = 6. Under a new parent at 10 the copy stays at 6 if worldPositionStays, else
        // it keeps local 1 and lands at 11.
        if (worldPositionStays) {
            root.transform_->setPosition(wp);
            root.transform_->setRotation(wr);
        }
    } else if (!position) {
        // For a root, local and world placement are the same, so the world values can be stored
        // directly.
        root.transform_->localPosition_ = wp;
        root.transform_->localRotation_ = wr;
    }
    // Given values are applied after the parent is linked, so they override the placement chosen
    // above.
    if (position) root.transform_->setPosition(*position);
    if (rotation) root.transform_->setRotation(*rotation);

    // A copy made at the root of the staging scene stays asleep here, whatever its own flag says.
    bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : scene != e_.staging_;
    if (root.activeSelf_ && parentActive) e_.activateTree(root);
    return root;
}

}  // namespace ovalune
