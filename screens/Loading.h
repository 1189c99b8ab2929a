// Loading: the loading screen's bar. Loads the target scene in the background and lets it take
// over once the bar, filling at `speed` per second, is full.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"

namespace ovalune {

class RectTransform;
class Image;
class Text;

/// The background load as a field: null before it starts, else its progress, whether it is done
/// and whether the new scene may take over. Only `allowSceneActivation` can be assigned.
template <>
struct FieldCodec<AsyncOperation> {
    static void write(const AsyncOperation& a, Json& out, WriteContext&) {
        if (!a) {
            out = nullptr;
            return;
        }
        out = Json{{"progress", a.progress()},
                   {"isDone", a.isDone()},
                   {"allowSceneActivation", a.allowSceneActivation()}};
    }
    static void read(const Json& j, AsyncOperation& a, ReadContext& ctx) {
        if (j.is_null()) return;  // a started load cannot be taken back
        if (!j.is_object()) failType(j, ctx, "null or {\"allowSceneActivation\": true|false}");
        auto it = j.find("allowSceneActivation");
        if (it == j.end()) return;
        if (!it->is_boolean()) failType(*it, ctx, "true or false");
        a.setAllowSceneActivation(it->get<bool>());
    }
    static const char* typeName() { return "background load"; }
};

class Loading : public Behaviour {
    OVALUNE_COMPONENT(Loading)

    float speed = 200;  // fill per second (1 = the whole bar)
    Ref<Text> text;        // percentage
    Ref<Text> textNormal;  // status line
    std::string levelToLoad;

    void fields(Fields& f) override;
    static void operations(Operations<Loading>& o);

    void Start() override;
    void Update() override;
    Routine iSceneActivate();

    const AsyncOperation& loadOperation() const { return async; }

private:
    Ref<RectTransform> rectComponent;
    Ref<Image> imageComp;
    AsyncOperation async;
};

}  // namespace ovalune
