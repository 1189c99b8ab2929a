// Renderer: what the mesh renderers share: enabled, their materials (shared from content, or
// copies of their own made on request), and world bounds.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/render/Material.h"

namespace ovalune {

class Transform;

class Renderer : public Behaviour {
public:
    static constexpr const char* kTypeName = "Renderer";

    /// The materials as assigned, one per submesh; other renderers may hold the same ones.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// The first material, or null.
    std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
    /// Puts `m` in the first slot.
    void setSharedMaterial(std::shared_ptr<Material> m);

    /// This renderer's own copy of its first material, made the first time it is asked for and
    /// kept from then on: changing it touches no other renderer. Null without a material.
    std::shared_ptr<Material> material();
    /// Puts `m` in the first slot, as shared; the next material() copies it.
    void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }
    /// Own copies of every material, each made on first use.
    std::vector<std::shared_ptr<Material>> materials();
    void setMaterials(std::vector<std::shared_ptr<Material>> materials) { setSharedMaterials(std::move(materials)); }
    /// True when `slot` holds a copy this renderer made.
    bool isInstance(int slot) const;

    /// World-space bounds (empty at the object's position when there is nothing to draw).
    virtual Bounds bounds() const = 0;

    void fields(Fields& f) override;

    /// The axis-aligned box around `local` carried into world space by `localToWorld`.
    static Bounds worldBounds(const Bounds& local, const glm::mat4& localToWorld);

private:
    std::shared_ptr<Material> instanceOf(std::size_t slot);

    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<std::weak_ptr<Material>> instances_;  // the copies made, by slot
};

}  // namespace ovalune
