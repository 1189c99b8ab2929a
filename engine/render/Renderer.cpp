// Renderer: shared and per-renderer materials, bounds.
#include "engine/render/Renderer.h"

namespace ovalune {

// Holds materials by slot and swaps a shared one for a private copy when material() or materials()
// asks. instanceOf writes that copy into both materials_ and instances_, and comparing the two
// tells whether a slot still holds this renderer's copy. Assigning materials leaves instances_
// alone, so a slot given a different material no longer matches and is copied on the next request.
void Renderer::fields(Fields& f) { f("sharedMaterials", materials_); }

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (materials_.empty()) materials_.push_back(std::move(m));
    else materials_.front() = std::move(m);
}

std::shared_ptr<Material> Renderer::instanceOf(std::size_t slot) {
    // A reference, so that assigning the copy to it below also replaces the material in the slot.
    std::shared_ptr<Material>& m = materials_[slot];
    if (!m) return nullptr;
    if (instances_.size() < materials_.size()) instances_.resize(materials_.size());
    // A copy made earlier is still in its slot: keep using it. A weak pointer cannot mistake a
    // newer material at a reused address for that copy.
    if (instances_[slot].lock() == m) return m;
    auto copy = std::make_shared<Material>(*m);
    copy->setName(m->name() + " (Instance)");
    m = copy;
    instances_[slot] = copy;
    return copy;
}

std::shared_ptr<Material> Renderer::material() { return materials_.empty() ? nullptr : instanceOf(0); }

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) instanceOf(i);
    return materials_;
}

bool Renderer::isInstance(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= materials_.size() ||
        static_cast<std::size_t>(slot) >= instances_.size())
        return false;
    const auto& m = materials_[static_cast<std::size_t>(slot)];
    return m && instances_[static_cast<std::size_t>(slot)].lock() == m;
}

Bounds Renderer::worldBounds(const Bounds& local, const glm::mat4& localToWorld) {
    glm::vec3 lo = local.min(), hi = local.max();
    Bounds out;
    // The bits of i choose the corner: i = 5 takes high x, low y and high z. All eight are needed,
    // since a rotation can turn any of them into an extreme.
    for (int i = 0; i < 8; ++i) {
        glm::vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        glm::vec3 w = glm::vec3(localToWorld * glm::vec4(corner, 1));
        if (i == 0) out = Bounds(w, glm::vec3(0));
        else out.encapsulate(w);
    }
    return out;
}

}  // namespace ovalune
