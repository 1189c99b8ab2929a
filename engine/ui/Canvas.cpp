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

// Maps a tree of UI elements to the screen and lays it out again when something it depends on has
// changed. The outermost enabled canvas above an element decides render mode, camera, scale and
// pixel area; nested canvases ask it through rootCanvas(). updateLayoutIfChanged() compares a
// snapshot of the layout's inputs with the last one and runs updateLayout() on a difference.
// driveRoot() sizes and places a screen-space canvas so that it fills its pixel area.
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
    // updateLayout() syncs objects that carry a RectTransform, so a canvas without one is given it
    // here.
    if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}

namespace {
// Disabled canvases count as absent in the ancestor walks, so disabling an outer canvas can turn a
// nested one into a root.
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

// Takes the scaler from the root canvas, so one on a nested canvas has no effect here. World-space
// canvases stay at 1.
float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::WorldSpace) return 1.0f;
    CanvasScaler* scaler = root->getComponent<CanvasScaler>();
    if (!scaler || !scaler->isEnabled()) return 1.0f;
    Rect px = root->pixelRect();
    return scaler->scaleFor({px.width, px.height});
}

// Null means that screen pixels serve as world units. That covers overlay canvases and also a
// camera canvas whose camera is unset or inactive; a world-space canvas falls back to the main
// camera instead.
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

// Without an override the order comes from the nearest enabled canvas above, which may in turn
// pass the question up. A root uses its own order.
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
    // Overlay canvases lie at z = 0, so the ray starts far in front and runs straight along +z
    // through the given pixel.
    return Ray(glm::vec3(screen, -10000.0f), glm::vec3(0, 0, 1));
}

// Returns false for world-space canvases and leaves `rt` untouched, since their placement is their
// own. Otherwise it overwrites the rectangle and, where needed, the transform.
bool Canvas::driveRoot(RectTransform& rt) const {
    if (renderMode == RenderMode::WorldSpace) return false;
    Rect px = pixelRect();
    float s = scaleFactor();
    rt.anchorMin_ = rt.anchorMax_ = glm::vec2(0.0f);
    rt.pivot_ = glm::vec2(0.5f);
    // Size is divided by the factor that the scale multiplies back: 1920x1080 pixels at factor 2
    // become a 960x540 rectangle at scale 2.
    rt.sizeDelta_ = glm::vec2(px.width, px.height) / s;

    Transform& t = transform();
    glm::vec3 position, scale;
    glm::quat rotation;
    if (Camera* cam = eventCamera(); !cam) {
        position = glm::vec3(px.center(), 0.0f);
        rotation = glm::quat(1, 0, 0, 0);
        scale = glm::vec3(s);
    } else {
        const Transform& ct = cam->transform();
        // World size of one pixel at the canvas's distance, so the canvas just fills the view.
        float perPixel = px.height <= 0 ? 1.0f
                         : cam->orthographic
                             ? 2.0f * cam->orthographicSize / px.height
                             : 2.0f * planeDistance * std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad) / px.height;
        position = ct.position() + ct.forward() * planeDistance;
        rotation = ct.rotation();
        scale = glm::vec3(s * perPixel);
    }
    // Writes when the wanted placement differs from the last one or the transform's stamp has
    // moved since. The stamp is stored after the setters, so these writes do not look like an
    // outside change next time.
    if (position != drivenPosition_ || rotation != drivenRotation_ || scale != drivenScale_ ||
        t.worldStamp() != drivenStamp_) {
        t.setPosition(position);
        t.setRotation(rotation);
        t.setLocalScale(scale);
        drivenPosition_ = position;
        drivenRotation_ = rotation;
        drivenScale_ = scale;
        drivenStamp_ = t.worldStamp();
    }
    // Uses the local position, which differs from the world position set above when the canvas
    // sits under a moved parent.
    rt.anchoredPosition_ = glm::vec2(t.localPosition());
    rt.written_ = rt.anchoredPosition_;
    rt.synced_ = true;
    return true;
}

// Remembers whether this is a root and which scaler it has, so the ancestor walk is repeated when
// the transform stamp or the edit count has changed, not on each call.
void Canvas::refreshLookups() const {
    std::uint64_t stamp = Transform::latestStamp();
    if (lookedUp_ && stamp == lookupStamp_ && layoutEdits_ == lookupEdits_) return;
    root_ = isRootCanvas();
    scaler_ = getComponent<CanvasScaler>();
    lookedUp_ = true;
    lookupStamp_ = stamp;
    lookupEdits_ = layoutEdits_;
}

// Whatever the layout reads must show up here, as a value or through a counter; an input left out
// could change without starting a new pass. Call refreshLookups() first, as `scaler_` comes from
// there.
Canvas::LayoutInputs Canvas::layoutInputs() const {
    LayoutInputs in;
    in.transforms = Transform::latestStamp();
    in.edits = layoutEdits_;
    in.animated = ClipBindings::fieldWrites();
    in.screenWidth = Screen::width();
    in.screenHeight = Screen::height();
    in.renderMode = renderMode;
    in.planeDistance = planeDistance;
    if (scaler_ && !scaler_->isDestroyed() && scaler_->isEnabled()) {
        in.scaler = scaler_;
        in.uiScaleMode = scaler_->uiScaleMode;
        in.scaleFactor = scaler_->scaleFactor;
        in.referenceResolution = scaler_->referenceResolution;
        in.matchWidthOrHeight = scaler_->matchWidthOrHeight;
    }
    // Only a camera canvas reads its camera; a world-space one is placed like any object.
    if (renderMode == RenderMode::ScreenSpaceCamera)
        if (const Camera* cam = worldCamera.get(); cam && cam->isActiveAndEnabled()) {
            in.camera = cam;
            in.orthographic = cam->orthographic;
            in.orthographicSize = cam->orthographicSize;
            in.fieldOfView = cam->fieldOfView;
            in.cameraRect = cam->pixelRect();
        }
    return in;
}

// Nested canvases return early because the root's pass walks their elements too.
void Canvas::updateLayoutIfChanged() const {
    refreshLookups();
    if (!root_) return;
    LayoutInputs in = layoutInputs();
    if (laidOut_ && *laidOut_ == in) return;
    updateLayout();
    refreshLookups();  // the pass may have moved transforms or switched things on or off
    // The snapshot is taken again after the pass: the one from before would differ as soon as the
    // pass moved a transform, and the next call would lay out again for nothing.
    laidOut_ = root_ ? layoutInputs() : LayoutInputs{};
}

void Canvas::updateLayout() const {
    // Parents before children: each rectangle reads its parent's size.
    std::vector<const Transform*> stack{&transform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        const GameObject& g = t->gameObject();
        // Skipping here leaves out the whole subtree, as its children are never pushed.
        if (g.destroyed() || !g.activeInHierarchy()) continue;
        if (RectTransform* rt = g.getComponent<RectTransform>()) rt->sync();
        const auto& ch = t->children();
        // Pushed in reverse so the first child is popped first: for children A and B, A's whole
        // subtree is done before B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
}

}  // namespace ovalune
