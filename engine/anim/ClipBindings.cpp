// ClipBindings: resolving curves to objects and fields, sampling, blending, writing, and events.
#include "engine/anim/ClipBindings.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Operations.h"

namespace ovalune {

namespace {

// Keys of the lines already logged, shared by all animators. As a function-local static the set is
// built on first use; once the reset hook below has cleared it, the same lines can be logged
// again.
std::set<std::string>& reported() {
    static std::set<std::string> r;
    return r;
}
OVALUNE_STATIC_RESET([] { reported().clear(); });

std::string describe(const AnimationClip& clip, const Transform& root, const AnimationClip::Curve& c) {
    return "Clip '" + clip.name() + "' on '" + root.gameObject().name() + "': curve " +
           (c.path.empty() ? "" : "'" + c.path + "' ") + c.property;
}

// Decides by the codec's type name whether a field's keys may be interpolated. A type that is not
// listed is held from key to key, so a new numeric type has to be added here before it blends.
bool isNumericType(const FieldType& t) {
    static const char* const numeric[] = {"float", "double", "vector", "colour", "rotation"};
    const char* n = t.typeName();
    return std::any_of(std::begin(numeric), std::end(numeric), [&](const char* x) { return std::strcmp(n, x) == 0; });
}

/// The floats of a normalised field value: a number or an array of up to four numbers.
int floatsOf(const Json& j, float* out) {
    if (j.is_number()) {
        out[0] = j.get<float>();
        return 1;
    }
    // The callers pass buffers of four floats, so a longer array has to be refused before anything
    // is copied.
    if (!j.is_array() || j.empty() || j.size() > 4) return 0;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return 0;
        out[i] = j[i].get<float>();
    }
    return static_cast<int>(j.size());
}

// Returns the first live component whose type name equals `cls` exactly. With two of the same
// class on one object, a curve can reach only the first.
Component* componentNamed(const GameObject& g, const std::string& cls) {
    for (auto& c : g.components())
        if (!c->isDestroyed() && cls == c->typeName()) return c.get();
    return nullptr;
}

// The integer tests come before is_number(), which is true for integers too; otherwise 3 would
// arrive as a float. Null, arrays and objects give an empty argument.
MessageArg messageArgOf(const Json& a) {
    if (a.is_boolean()) return a.get<bool>();
    if (a.is_number_integer() || a.is_number_unsigned()) return a.get<int>();
    if (a.is_number()) return a.get<float>();
    if (a.is_string()) return a.get<std::string>();
    return {};
}

/// Checks every key against the field's codec and, for interpolated fields, turns the keys into
/// floats (colours written as "#RRGGBB" and the like). The field is left as it was.
void prepareField(ClipBindings::Binding& b, const std::string& where) {
    const AnimationClip::Curve& c = *b.curve;
    WriteContext wctx;
    ReadContext rctx;
    rctx.where = where;
    Json before;
    // Each key below is tried out on the live field itself, so its present value is saved first
    // and put back at the end, whether or not a key failed.
    b.type->write(b.field, before, wctx);
    bool numeric = b.kind == ClipBindings::Kind::Number;
    std::string error;
    for (std::size_t i = 0; i < c.values.size() && error.empty(); ++i) {
        try {
            b.type->read(c.values[i], b.field, rctx);
            if (!numeric) continue;
            Json norm;
            b.type->write(b.field, norm, wctx);
            float f[4];
            int n = floatsOf(norm, f);
            // The first key fixes the width and later keys must match it: after a key of three
            // numbers, a single number is an error. sample() relies on this, as it finds key i at
            // keys[i * width].
            if (n == 0 || (b.width && n != b.width)) {
                error = "key " + std::to_string(i) + " does not give " + std::to_string(b.width ? b.width : 1) + " numbers";
                break;
            }
            b.width = n;
            b.keys.insert(b.keys.end(), f, f + n);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    try {
        b.type->read(before, b.field, rctx);
    } catch (const std::exception&) {
        // The value written out a moment ago reads back; nothing to restore otherwise.
    }
    if (!error.empty()) throw ContentError(error);
}

}  // namespace

// The key decides what counts as a repeat, not the line. bind() builds its key from clip, path and
// property without the object, so the same broken curve on a second object logs nothing more.
void animationLogOnce(const std::string& key, const std::string& line) {
    if (reported().insert(key).second) Log::write(line);
}

// Tells whether two bindings drive the same thing, even when they come from different clips.
// Fields are compared by address and not by kind, so a stepped curve and an interpolated one on
// the same field still match.
bool ClipBindings::Binding::sameProperty(const Binding& o) const {
    if (transform.id() != o.transform.id()) return false;
    switch (kind) {
        case Kind::Position:
        case Kind::Rotation:
        case Kind::Scale:
        case Kind::Active:
            return kind == o.kind;
        case Kind::Enabled:
            return o.kind == Kind::Enabled && component.id() == o.component.id();
        default:
            return field == o.field && field != nullptr;
    }
}

// Resolves the curves of a clip once and returns the cached list from then on. The cache is keyed
// by the clip alone, so one ClipBindings must serve a single root. Skipped curves are not retried
// while the entry is cached, so an object added later is not picked up through it.
const std::vector<ClipBindings::Binding>& ClipBindings::bind(const std::shared_ptr<AnimationClip>& clip, Transform& root) {
    auto found = cache_.find(clip.get());
    if (found != cache_.end()) return found->second.bindings;
    Entry& entry = cache_[clip.get()];
    // The bindings made below keep pointers to this clip's curves, so the clip must stay alive and
    // its curve list unchanged for as long as they are used.
    entry.clip = clip;
    for (const AnimationClip::Curve& c : clip->curves) {
        std::string where = describe(*clip, root, c);
        std::string key = clip->name() + "|" + c.path + "|" + c.property;
        Transform* t = c.path.empty() ? &root : root.find(c.path);
        if (!t) {
            animationLogOnce(key, where + ": no object '" + c.path + "' below '" + root.gameObject().name() +
                                      "'; the curve is skipped (fix the path or add the object)");
            continue;
        }
        Binding b;
        b.curve = &c;
        b.transform = t;
        // Flattens the keys to three floats each, the layout sample() reads. Rotation keys stay
        // Euler angles here and become quaternions only after interpolation.
        auto vec3Keys = [&] {
            b.width = 3;
            for (const Json& v : c.values)
                for (int i = 0; i < 3; ++i) b.keys.push_back(v[i].get<float>());
        };
        switch (c.target) {
            case AnimationClip::Target::LocalPosition:
                b.kind = Kind::Position;
                vec3Keys();
                break;
            case AnimationClip::Target::LocalRotation:
                b.kind = Kind::Rotation;
                vec3Keys();
                break;
            case AnimationClip::Target::LocalScale:
                b.kind = Kind::Scale;
                vec3Keys();
                break;
            case AnimationClip::Target::Active:
                b.kind = Kind::Active;
                break;
            case AnimationClip::Target::Field: {
                Component* comp = componentNamed(t->gameObject(), c.component);
                if (!comp) {
                    animationLogOnce(key, where + ": '" + t->gameObject().name() + "' has no " + c.component +
                                              "; the curve is skipped");
                    continue;
                }
                b.component = comp;
                // The component describes its own fields to the lookup, which leaves the address
                // and codec of the match, or the names it saw for the message below.
                FieldLookup look(c.field);
                comp->fields(look);
                if (!look.value) {
                    // "enabled" is tried only after the field lookup fails, so a component's own
                    // field of that name wins. The inner `break` leaves the switch and the binding
                    // is stored, whereas `continue` in the failure branches moves on to the next
                    // curve without storing one.
                    bool keysAreBools = std::all_of(c.values.begin(), c.values.end(), [](const Json& v) { return v.is_boolean(); });
                    if (c.field == "enabled" && dynamic_cast<Behaviour*>(comp) && keysAreBools) {
                        b.kind = Kind::Enabled;
                        break;
                    }
                    std::string names;
                    for (auto& n : look.names) names += (names.empty() ? "" : ", ") + n;
                    animationLogOnce(key, where + ": " + c.component + " has no field '" + c.field + "' (its fields: " +
                                              (names.empty() ? "none" : names) + "); the curve is skipped");
                    continue;
                }
                b.field = look.value;
                b.type = look.type;
                // Interpolation needs both a curve not marked as stepped and a numeric codec;
                // otherwise the keys are checked but stay Json and are written as they stand.
                b.kind = !c.step && isNumericType(*b.type) ? Kind::Number : Kind::Step;
                try {
                    prepareField(b, where);
                } catch (const std::exception& e) {
                    animationLogOnce(key, where + ": " + e.what() + "; the curve is skipped");
                    continue;
                }
                break;
            }
        }
        entry.bindings.push_back(std::move(b));
    }
    return entry.bindings;
}

// Appends one value per binding and does not clear `out`. The values point into `bindings` and,
// for held keys, into the clip, so both must outlive them. Each curve needs at least one key,
// because index 0 is read whatever t is.
void ClipBindings::sample(const std::vector<Binding>& bindings, float t, std::vector<Value>& out) {
    for (const Binding& b : bindings) {
        const std::vector<float>& times = b.curve->times;
        std::size_t n = times.size();
        // The key at or before t (the first key before the first time).
        std::size_t i = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
        i = i == 0 ? 0 : i - 1;
        Value v;
        v.binding = &b;
        switch (b.kind) {
            case Kind::Step:
                v.step = &b.curve->values[i];
                break;
            case Kind::Active:
            case Kind::Enabled:
                v.v[0] = b.curve->values[i].get<bool>() ? 1.0f : 0.0f;
                break;
            default: {
                float u = 0;
                std::size_t j = i;
                // Before the first key and from the last key on, j stays equal to i and u stays 0,
                // so the end values are held rather than extrapolated.
                if (i + 1 < n && t > times[i]) {
                    j = i + 1;
                    float span = times[j] - times[i];
                    u = span > 0 ? std::min(1.0f, (t - times[i]) / span) : 1.0f;
                }
                // With keys at 0, 1 and 2 seconds and t = 1.25, i is 1, j is 2 and u is 0.25. At
                // width 3 the two keys start at keys[3] and keys[6], and a component going from 10
                // to 20 gives 12.5.
                const float* a = &b.keys[i * b.width];
                const float* c = &b.keys[j * b.width];
                for (int k = 0; k < b.width; ++k) v.v[k] = a[k] + (c[k] - a[k]) * u;
                // The angles are interpolated one by one before the conversion, so keys of 0 and
                // 360 degrees make a full turn, which interpolating quaternions would lose.
                if (b.kind == Kind::Rotation) {
                    glm::quat q = Mathf::euler({v.v[0], v.v[1], v.v[2]});
                    v.v[0] = q.x, v.v[1] = q.y, v.v[2] = q.z, v.v[3] = q.w;
                }
            }
        }
        out.push_back(v);
    }
}

// Captures what the target holds now, in the same layout sample() produces, so that blend() can
// start from it. If the object or component is gone, the value comes back without a reading.
ClipBindings::Value ClipBindings::read(const Binding& b) {
    Value v;
    v.binding = &b;
    Transform* t = b.transform.get();
    if (!t) return v;
    switch (b.kind) {
        case Kind::Position:
        case Kind::Scale: {
            glm::vec3 p = b.kind == Kind::Position ? t->localPosition() : t->localScale();
            v.v[0] = p.x, v.v[1] = p.y, v.v[2] = p.z;
            break;
        }
        case Kind::Rotation: {
            glm::quat q = t->localRotation();
            v.v[0] = q.x, v.v[1] = q.y, v.v[2] = q.z, v.v[3] = q.w;
            break;
        }
        case Kind::Active:
            v.v[0] = t->gameObject().activeSelf() ? 1.0f : 0.0f;
            break;
        case Kind::Enabled:
            if (Component* c = b.component.get()) v.v[0] = c->isEnabled() ? 1.0f : 0.0f;
            break;
        case Kind::Number:
            if (b.component) {
                WriteContext ctx;
                Json j;
                b.type->write(b.field, j, ctx);
                floatsOf(j, v.v);
            }
            break;
        case Kind::Step:
            break;  // held values switch over at one half; nothing to start from
    }
    return v;
}

// Mixes from `a` at w = 0 to `b` at w = 1. Both must describe the same property, since the kind is
// taken from b's binding alone and the result of a mix carries that binding.
ClipBindings::Value ClipBindings::blend(const Value& a, const Value& b, float w) {
    const Binding& bind = *b.binding;
    switch (bind.kind) {
        case Kind::Step:
        case Kind::Active:
        case Kind::Enabled:
            // On/off and held values cannot be mixed, so they switch in one step: w = 0.49 still
            // gives `a`, and 0.5 gives `b`.
            return w >= 0.5f ? b : a;
        case Kind::Rotation: {
            // Value keeps quaternions as x, y, z, w, but this glm constructor takes w first, hence
            // index 3 in front. read(), sample() and write() depend on the same order.
            glm::quat q = Mathf::slerp(glm::quat(a.v[3], a.v[0], a.v[1], a.v[2]), glm::quat(b.v[3], b.v[0], b.v[1], b.v[2]), w);
            Value out = b;
            out.v[0] = q.x, out.v[1] = q.y, out.v[2] = q.z, out.v[3] = q.w;
            return out;
        }
        default: {
            Value out = b;
            // Going from 2 to 6 with w = 0.25 gives 3. All four slots are mixed whatever the
            // width, and write() uses only those that belong to the property.
            for (int k = 0; k < 4; ++k) out.v[k] = a.v[k] + (b.v[k] - a.v[k]) * w;
            return out;
        }
    }
}

// Targets may be destroyed between binding and writing, so the references are tested on each write
// and a lost target is passed over silently.
void ClipBindings::write(const Value& v) {
    const Binding& b = *v.binding;
    Transform* t = b.transform.get();
    if (!t) return;
    switch (b.kind) {
        case Kind::Position:
            t->setLocalPosition({v.v[0], v.v[1], v.v[2]});
            return;
        case Kind::Scale:
            t->setLocalScale({v.v[0], v.v[1], v.v[2]});
            return;
        case Kind::Rotation:
            t->setLocalRotation(glm::quat(v.v[3], v.v[0], v.v[1], v.v[2]));
            return;
        case Kind::Active:
            t->gameObject().setActive(v.v[0] > 0.5f);
            return;
        case Kind::Enabled:
            if (auto* beh = b.component.as<Behaviour>()) beh->setEnabled(v.v[0] > 0.5f);
            return;
        case Kind::Number:
        case Kind::Step: {
            // `field` is a plain address inside the component, so the component reference has to
            // be tested before it is used. A held value with no key is skipped, which leaves the
            // field as it is.
            if (!b.component || (b.kind == Kind::Step && !v.step)) return;
            // Counted before the codec runs, so a write that it refuses is included.
            ++fieldWrites_;
            ReadContext ctx;
            try {
                if (b.kind == Kind::Step) {
                    b.type->read(*v.step, b.field, ctx);
                } else if (b.width == 1) {
                    // The codec gets the shape floatsOf() accepted when the keys were prepared: a
                    // bare number for width 1 and an array for wider values.
                    b.type->read(Json(v.v[0]), b.field, ctx);
                } else {
                    Json j = Json::array();
                    for (int k = 0; k < b.width; ++k) j.push_back(v.v[k]);
                    b.type->read(j, b.field, ctx);
                }
            } catch (const std::exception& e) {
                // The keys were checked when bound; a codec may still refuse a blended value.
                animationLogOnce("write|" + b.curve->property + "|" + e.what(),
                                 "Animation could not set " + b.curve->property + " on '" + t->gameObject().name() +
                                     "': " + e.what());
            }
            return;
        }
    }
}

// Offers the event to every live component of the object, not just the first that can take it. A
// message handler is preferred; only a component without one is searched for an operation of that
// name.
void ClipBindings::fireEvent(GameObject& g, const AnimationClip& clip, const AnimationClip::Event& e) {
    // An inactive or destroyed object drops the event without the "no receiver" line, since
    // nothing is wrong with the clip.
    if (!g.activeInHierarchy() || g.destroyed()) return;
    Ref<GameObject> self(g);
    MessageArg arg = messageArgOf(e.arg);
    bool received = false;
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < g.components().size(); ++i) {
        Component* c = g.components()[i].get();
        if (c->isDestroyed()) continue;
        if (const MessageTable::Entry* m = c->messageTable().find(e.message)) {
            received = true;
            Engine::current().guarded(*c, e.function.c_str(), [&] { m->thunk(*c, m->method, arg); });
        } else if (const ClassInfo* info = ClassInfo::find(c->typeName())) {
            // An operation taking the event's argument, else one taking none.
            const OperationTable::Entry* op = e.arg.is_null() ? nullptr : info->operations.find(e.function, 1);
            if (!op) op = info->operations.find(e.function, 0);
            // A static operation does not count as a receiver, so the "no receiver" line can still
            // appear when only such an operation matches.
            if (!op || op->isStatic) continue;
            received = true;
            Engine::current().guarded(*c, e.function.c_str(), [&] {
                OperationArgs args;
                if (op->arity == 1) args.push_back(e.arg);
                ReadContext ctx;
                ctx.where = "animation event " + e.function + " of clip '" + clip.name() + "'";
                Routine r = op->invoke(c, args, ctx);
                // A returned routine runs only if it is started, and only a Behaviour can start
                // one; from another kind of component it is discarded.
                if (op->returnsRoutine && r)
                    if (auto* b = dynamic_cast<Behaviour*>(c)) b->startRoutine(std::move(r));
            });
        }
        // A handler may have destroyed the object. The reference is tested first because `g`
        // itself must not be touched once the object is gone.
        if (!self || g.destroyed()) return;
    }
    if (!received)
        animationLogOnce("event|" + clip.name() + "|" + e.function,
                         "Animation event '" + e.function + "' of clip '" + clip.name() + "' has no receiver on '" +
                             g.name() + "': give a component of that object a message handler named " + e.function);
}

}  // namespace ovalune
