// Canvas: screen mapping and sorting of a tree of UI elements.
#include "engine/ui/Canvas.h"

#include <cmath>
#include <vector>

#include "engine/anim/ClipBindings.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/LiveList.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace ovalune {

OVALUNE_REGISTER_COMPONENT(Canvas)

void Canvas::fields(Fields& f) {
    layoutChanged();  // a visit may write them
    f("renderMode", renderMode);
    f("worldCamera", worldCamera);
    f("planeDistance", planeDistance);
    f("sortingOrder", sortingOrder);
    f("overrideSorting", overrideSorting);
}

void Canvas::OnEnable() {
    LiveList<Canvas>::add(this);
    layoutChanged();
}
void Canvas::OnDisable() {
    LiveList<Canvas>::remove(this);
    layoutChanged();
}

void Canvas::Awake() {
    if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}

namespace {
Canvas* enabledCanvasOn(const Transform& t) {
    Canvas* c = t.gameObject().getComponent<Canvas>();
    return c && c->isEnabled() ? c : nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (enabledCanvasOn(*t)) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = enabledCanvasOn(*t)) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::WorldSpace) return 1.0f;
    CanvasScaler* scaler = root->getComponent<CanvasScaler>();
    if (!scaler || !scaler->isEnabled()) return 1.0f;
    Rect px = root->pixelRect();
    return scaler->scaleFor({px.width, px.height});
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    Camera* cam = root->worldCamera.get();
    if (cam && !cam->isActiveAndEnabled()) cam = nullptr;
    switch (root->renderMode) {
        case RenderMode::ScreenSpaceOverlay: return nullptr;
        case RenderMode::ScreenSpaceCamera: return cam;
        case RenderMode::WorldSpace: return cam ? cam : Camera::main();
    }
    return nullptr;
}

int Canvas::effectiveSortingOrder() const {
    if (overrideSorting) return sortingOrder;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = enabledCanvasOn(*t)) return c->effectiveSortingOrder();
    return sortingOrder;
}

Rect Canvas::pixelRect() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode != RenderMode::ScreenSpaceOverlay)
        if (Camera* cam = eventCamera()) return cam->pixelRect();
    return Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

glm::vec3 Canvas::worldToScreenPoint(glm::vec3 world) const {
    if (Camera* cam = eventCamera()) return cam->worldToScreenPoint(world);
    return world;  // overlay: world units are screen pixels
}

Ray Canvas::screenPointToRay(glm::vec2 screen) const {
    if (Camera* cam = eventCamera()) return cam->screenPointToRay(glm::vec3(screen, 0));
    return Ray(glm::vec3(screen, -10000.0f), glm::vec3(0, 0, 1));
}

bool Canvas::driveRoot(RectTransform& rt) const {
    if (renderMode == RenderMode::WorldSpace) return false;
    Rect px = pixelRect();
    float s = scaleFactor();
    rt.anchorMin_ = rt.anchorMax_ = glm::vec2(0.0f);
    rt.pivot_ = glm::vec2(0.5f);
    rt.sizeDelta_ = glm::vec2(px.width, px.height) / s;

    Transform& t = transform();
    Camera* cam = eventCamera();
    if (!cam) {
        t.setPosition(glm::vec3(px.center(), 0.0f));
        t.setRotation(glm::quat(1, 0, 0, 0));
        t.setLocalScale(glm::vec3(s));
    } else {
        const Transform& ct = cam->transform();
        // World size of one pixel at the canvas's distance, so the canvas just fills the view.
        float perPixel = px.height <= 0 ? 1.0f
                         : cam->orthographic
                             ? 2.0f * cam->orthographicSize / px.height
                             : 2.0f * planeDistance * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad) / px.height;
        t.setPosition(ct.position() + ct.forward() * planeDistance);
        t.setRotation(ct.rotation());
        t.setLocalScale(glm::vec3(s * perPixel));
    }
    rt.anchoredPosition_ = glm::vec2(t.localPosition());
    rt.written_ = rt.anchoredPosition_;
    rt.synced_ = true;
    return true;
}

std::uint64_t Canvas::layoutKey() const {
    // FNV-1a over the values; a key of 0 is kept for "never laid out".
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const auto& v) {
        const auto* p = reinterpret_cast<const unsigned char*>(&v);
        for (std::size_t i = 0; i < sizeof v; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(Transform::latestStamp());
    mix(layoutEdits_);
    mix(ClipBindings::fieldWrites());
    mix(Screen::width());
    mix(Screen::height());
    mix(renderMode);
    mix(planeDistance);
    if (const CanvasScaler* cs = getComponent<CanvasScaler>(); cs && cs->isEnabled()) {
        mix(cs->uiScaleMode);
        mix(cs->scaleFactor);
        mix(cs->referenceResolution);
        mix(cs->matchWidthOrHeight);
    }
    if (const Camera* cam = eventCamera()) {
        mix(cam->orthographic);
        mix(cam->orthographicSize);
        mix(cam->fieldOfView);
        mix(cam->pixelRect());
    }
    return h ? h : 1;
}

void Canvas::updateLayoutIfChanged() const {
    std::uint64_t key = layoutKey();
    if (key == laidOutKey_) return;
    updateLayout();
    laidOutKey_ = layoutKey();  // the pass itself may have moved transforms
}

void Canvas::updateLayout() const {
    // Parents before children: each rectangle reads its parent's size.
    std::vector<const Transform*> stack{&transform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        const GameObject& g = t->gameObject();
        if (g.destroyed() || !g.activeInHierarchy()) continue;
        if (RectTransform* rt = g.getComponent<RectTransform>()) rt->sync();
        const auto& ch = t->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
}

}  // namespace ovalune
